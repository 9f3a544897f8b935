/*
 * Opens a print preview of a report over rows shared with the window, and paints that report
 * whenever the preview asks. The first Preview makes the printer and the dialog; while that dialog
 * lives, later calls raise it and ask for a repaint. Each repaint goes through Print, which hands
 * the report the title and time note of that moment before drawing.
 */
#include "app/Unit2.h"

#include <QtGui/QAction>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>
#include <utility>

#include "app/pages/page_host.h"
#include "core/error.h"

namespace rpl::app {
namespace {

// The preview's own texts, which Qt writes in English without a translation installed.
void InPortuguese(QPrintPreviewDialog& preview) {
    preview.setWindowTitle(QStringLiteral("Visualizar impressão"));
    static const std::pair<const char*, const char*> kTexts[] = {
        {"Next page", "Próxima página"},
        {"Previous page", "Página anterior"},
        {"First page", "Primeira página"},
        {"Last page", "Última página"},
        {"Fit width", "Ajustar à largura"},
        {"Fit page", "Ajustar à página"},
        {"Zoom in", "Ampliar"},
        {"Zoom out", "Reduzir"},
        {"Portrait", "Retrato"},
        {"Landscape", "Paisagem"},
        {"Show single page", "Uma página"},
        {"Show facing pages", "Páginas lado a lado"},
        {"Show overview of all pages", "Todas as páginas"},
        {"Print", "Imprimir"},
        {"Page setup", "Configurar página"},
        {"Close", "Fechar"},
    };
    for (QAction* action : preview.findChildren<QAction*>()) {
        for (const auto& [english, portuguese] : kTexts) {
            // The match is on the exact English text, so an action worded otherwise keeps the text
            // it has.
            if (action->text() != QLatin1String(english)) continue;
            action->setText(QString::fromUtf8(portuguese));
            action->setToolTip(QString::fromUtf8(portuguese));
            action->setIconText(QString::fromUtf8(portuguese));
        }
    }
}

}  // namespace

// rows_ is declared before report_, so it is already filled when report_ takes its raw pointer;
// the order of the two members must stay.
TForm2::TForm2(std::shared_ptr<const rpl::ResultSet> rows, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), report_(rows_.get()) {
    setObjectName("Form2");
}

// The dialog's parent is `over`, not this form, so it could otherwise outlive printer_, which it
// holds by raw pointer. Once closed it has deleted itself, preview_ is null and the delete does
// nothing.
TForm2::~TForm2() {
    // The preview paints on this form's printer.
    delete preview_;
}

bool TForm2::Print(QPagedPaintDevice& device) {
    report_.setTitle(title_ ? *title_ : std::string());
    report_.setTimeNote(timeNote_ ? *timeNote_ : std::string());
    return report_.Print(device);
}

void TForm2::Preview(QWidget* over, PageHost& window) {
    if (preview_) {
        preview_->show();
        preview_->raise();
        preview_->activateWindow();
        // Redrawn through paintRequested from the rows as they are now.
        for (auto* widget : preview_->findChildren<QPrintPreviewWidget*>()) widget->updatePreview();
        return;
    }
    // The printer outlives each dialog, so a preview opened after a close reuses it and the page
    // is set up once.
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        rpl::report::TimetableReport::SetUpPage(*printer_);
    }
    preview_ = new QPrintPreviewDialog(printer_.get(), over);
    preview_->setObjectName("QRPreview");
    InPortuguese(*preview_);
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->setModal(false);
    QObject::connect(preview_, &QPrintPreviewDialog::paintRequested, preview_,
                     [this, &window](QPrinter* printer) {
                         // A false from Print becomes an exception here so that it reaches the
                         // boundary. window is held by reference and must live as long as the
                         // dialog can ask for a paint.
                         window.RunGuarded([&] {
                             if (!Print(*printer))
                                 throw rpl::Error("Não foi possível desenhar o relatório");
                         });
                     });
    preview_->show();
}

}  // namespace rpl::app
