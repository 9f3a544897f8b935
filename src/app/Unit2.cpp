#include "app/Unit2.h"

#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrintPreviewWidget>

#include "app/Unit1.h"
#include "core/error.h"

namespace rpl::app {

TForm2::TForm2(const rpl::ResultSet& rows, QWidget* parent)
    : QWidget(parent), report_(&rows), printer_(QPrinter::HighResolution) {
    setObjectName("Form2");
    rpl::report::TimetableReport::SetUpPage(printer_);
}

TForm2::~TForm2() {
    // The preview paints on this form's printer.
    delete preview_;
}

void TForm2::Preview(TForm1& form1) {
    if (preview_) {
        preview_->show();
        preview_->raise();
        preview_->activateWindow();
        // Redrawn through paintRequested from the rows as they are now.
        for (auto* widget : preview_->findChildren<QPrintPreviewWidget*>()) widget->updatePreview();
        return;
    }
    preview_ = new QPrintPreviewDialog(&printer_, &form1);
    preview_->setObjectName("QRPreview");
    preview_->setAttribute(Qt::WA_DeleteOnClose);
    preview_->setModal(false);
    QObject::connect(preview_, &QPrintPreviewDialog::paintRequested, preview_,
                     [this, &form1](QPrinter* printer) {
                         form1.Run([&] {
                             if (!report_.Print(*printer))
                                 throw rpl::Error("Não foi possível desenhar o relatório");
                         });
                     });
    preview_->show();
}

}  // namespace rpl::app
