// TForm2: the report form. It holds the printed timetable over the main window's shared result
// and opens its print preview; it is never shown itself.
#pragma once

#include <QtCore/QPointer>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QWidget>

#include "core/store/result_set.h"
#include "report/timetable_report.h"

namespace rpl::app {

class TForm1;

class TForm2 : public QWidget {
  public:
    // The report reads rows (ADOQuery1) whenever it paints, so it prints what the result
    // holds at that moment.
    explicit TForm2(const rpl::ResultSet& rows, QWidget* parent = nullptr);
    ~TForm2() override;

    // The preview over the main window, which keeps working meanwhile; a preview already open
    // is drawn again from the rows as they are now and brought to the front.
    void Preview(TForm1& form1);
    QPrintPreviewDialog* preview() const { return preview_; }
    const rpl::report::TimetableReport& QuickRep1() const { return report_; }

  private:
    rpl::report::TimetableReport report_;
    QPrinter printer_;
    QPointer<QPrintPreviewDialog> preview_;
};

}  // namespace rpl::app
