#include "app/flight_card_dialog.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "app/dialogs.h"

namespace rpl::app {

FlightCardDialog::FlightCardDialog(rpl::FlightCard card, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), card_(std::move(card)), dialogs_(dialogs) {
    setObjectName("FlightCard");
    setWindowTitle(QStringLiteral("Detalhes do voo"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* form = new QFormLayout;
    for (const auto& line : card_.lines) {
        auto* value = new QLabel(QString::fromStdString(line.valor));
        value->setObjectName(QString::fromUtf8(line.campo));
        // A remark is the carrier's text, never markup: "<b>" shows as typed.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        // Routes run to hundreds of characters: they wrap within a pilot's reading width.
        value->setMinimumWidth(420);
        form->addRow(QString::fromUtf8(line.label) + ':', value);
    }
    auto* buttons = new QDialogButtonBox;
    Copiar = buttons->addButton(QStringLiteral("Copiar"), QDialogButtonBox::ActionRole);
    Simbrief =
        buttons->addButton(QStringLiteral("Abrir no SimBrief"), QDialogButtonBox::ActionRole);
    Fechar = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    Copiar->setObjectName("Copiar");
    Simbrief->setObjectName("Simbrief");
    Fechar->setObjectName("Fechar");
    Simbrief->setToolTip(QString::fromStdString(rpl::SimbriefAddress(card_.dispatch)));
    connect(Copiar, &QPushButton::clicked, this, [this] { CopiarClick(); });
    connect(Simbrief, &QPushButton::clicked, this, [this] { SimbriefClick(); });
    connect(Fechar, &QPushButton::clicked, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void FlightCardDialog::CopiarClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(card_.Text()));
}

void FlightCardDialog::SimbriefClick() {
    dialogs_.OpenUrl(QString::fromStdString(rpl::SimbriefAddress(card_.dispatch)));
}

}  // namespace rpl::app
