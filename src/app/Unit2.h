// TForm2: the report form. It holds the printed timetable over the main window's shared result
// and opens its print preview; it is never shown itself.
#pragma once

#include <QtCore/QPointer>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QWidget>
#include <memory>

#include "core/store/result_set.h"
#include "report/timetable_report.h"

namespace rpl::app {

class PageHost;

class TForm2 : public QWidget {
  public:
    // The report reads rows (ADOQuery1) whenever it paints, so it prints what the result
    // holds at that moment; the form keeps its share of them as long as it lives.
    explicit TForm2(std::shared_ptr<const rpl::ResultSet> rows, QWidget* parent = nullptr);
    ~TForm2() override;

    // The preview over the window `over`, which keeps working meanwhile; its paint runs in the
    // window's error boundary. A preview already open is drawn again from the rows as they are
    // now and brought to the front.
    void Preview(QWidget* over, PageHost& window);
    QPrintPreviewDialog* preview() const { return preview_; }
    const rpl::report::TimetableReport& QuickRep1() const { return report_; }

  private:
    std::shared_ptr<const rpl::ResultSet> rows_;
    rpl::report::TimetableReport report_;
    QPrinter printer_;
    QPointer<QPrintPreviewDialog> preview_;
};

}  // namespace rpl::app
