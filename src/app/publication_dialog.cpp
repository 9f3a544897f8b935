/*
 * Edits the two settings that say where the download gets its data. The constructor loads both
 * from the settings file, Atual replaces only the texts in the fields, and Gravar alone writes,
 * once the check accepts them. Closing in another way leaves the file as it was. The dialog
 * deletes itself when closed, so it must be created with new, and the Dialogs object must outlive
 * it.
 */
#include "app/publication_dialog.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/dialogs.h"
#include "core/acquisition/download.h"
#include "core/error.h"
#include "core/settings/settings.h"

namespace rpl::app {
namespace {

// Made without a parent: the field gets the dialog as its parent when the form joins the dialog's
// layout.
QLineEdit* Field(const char* name, const QString& text, const QString& tip) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    edit->setToolTip(tip);
    return edit;
}

}  // namespace

PublicationDialog::PublicationDialog(std::filesystem::path settingsFile, Dialogs& dialogs,
                                     QWidget* parent)
    : QDialog(parent), settingsFile_(std::move(settingsFile)), dialogs_(dialogs) {
    setObjectName("PublicationDialog");
    setWindowTitle(QStringLiteral("Fonte dos dados"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    const rpl::PublicationSetting stored = rpl::LoadPublicationSetting(settingsFile_);
    Modelo = Field("Modelo", QString::fromStdString(stored.modelo),
                   QStringLiteral("o endereço do arquivo de uma companhia numa edição semanal, "
                                  "com {data} (AAAA-MM-DD) e {icao}; vazio: os 33 arquivos"));
    Modelo->setMinimumWidth(520);
    Companhias = Field("Companhias", QString::fromStdString(stored.companhias),
                       QStringLiteral("as companhias a baixar, separadas por vírgulas"));
    auto* form = new QFormLayout;
    // The marked letters must differ across fields and buttons: Companhias takes O because C
    // belongs to Cancelar.
    form->addRow(QStringLiteral("&Modelo:"), Modelo);
    form->addRow(QStringLiteral("C&ompanhias:"), Companhias);
    auto* buttons = new QDialogButtonBox;
    Atual = buttons->addButton(QStringLiteral("&Publicação atual"), QDialogButtonBox::ResetRole);
    Gravar = buttons->addButton(QStringLiteral("&Gravar"), QDialogButtonBox::AcceptRole);
    Cancelar = buttons->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    Atual->setObjectName("Atual");
    Gravar->setObjectName("Gravar");
    Cancelar->setObjectName("Cancelar");
    // Buttons in a dialog are auto-default otherwise, and Enter in a field would then press one of
    // them.
    for (QPushButton* b : {Atual, Gravar, Cancelar}) b->setAutoDefault(false);
    connect(Atual, &QPushButton::clicked, this, [this] { AtualClick(); });
    connect(Gravar, &QPushButton::clicked, this, [this] { GravarClick(); });
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void PublicationDialog::AtualClick() {
    Modelo->setText(QString::fromUtf8(rpl::kCurrentModelo.data(), rpl::kCurrentModelo.size()));
    Companhias->setText(
        QString::fromUtf8(rpl::kCurrentCompanhias.data(), rpl::kCurrentCompanhias.size()));
}

// The trimmed texts are both checked and saved, so what is stored is exactly what passed. A
// refusal or a failed write shows its message and returns before the close, leaving the typed
// texts in place for another try.
void PublicationDialog::GravarClick() {
    const std::string modelo = Modelo->text().trimmed().toStdString();
    const std::string companhias = Companhias->text().trimmed().toStdString();
    if (const std::string refusal = rpl::CheckPublication(modelo, companhias); !refusal.empty()) {
        dialogs_.Message(QString::fromStdString(refusal));
        return;
    }
    try {
        rpl::SavePublicationSetting(settingsFile_, {modelo, companhias});
    } catch (const std::exception& e) {
        dialogs_.Error(QString::fromUtf8(e.what()));
        return;
    }
    close();
}

}  // namespace rpl::app
