// TForm2: the report form. It holds the printed timetable over the main window's shared result
// and opens its print preview; it is never shown itself.
#pragma once

#include <QtCore/QPointer>
#include <QtPrintSupport/QPrintPreviewDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QWidget>
#include <memory>
#include <string>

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
    // What the rows are, read like them whenever the report paints; the form keeps its share.
    void SetTitle(std::shared_ptr<const std::string> title) { title_ = std::move(title); }
    // Which time the rows' times are in, shared the same way.
    void SetTimeNote(std::shared_ptr<const std::string> note) { timeNote_ = std::move(note); }
    const rpl::report::TimetableReport& QuickRep1() const { return report_; }
    // Paints the report onto a device with the rows and the title as they are now.
    bool Print(QPagedPaintDevice& device);

  private:
    std::shared_ptr<const rpl::ResultSet> rows_;
    std::shared_ptr<const std::string> title_;
    std::shared_ptr<const std::string> timeNote_;
    rpl::report::TimetableReport report_;
    // Made by the first preview: a printer loads the system's print support and asks it for
    // the default printer, which the window's start need not wait for.
    std::unique_ptr<QPrinter> printer_;
    QPointer<QPrintPreviewDialog> preview_;
};

}  // namespace rpl::app
