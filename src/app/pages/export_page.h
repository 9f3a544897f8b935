// TabSheet8 (tab hidden): the timetable of every arrival aerodrome into the table timetable,
// its insert statements into Memo1, and their save as a file.
#pragma once

#include <cstddef>

#include "app/pages/page.h"
#include "app/pages/page_host.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace rpl {
struct TimetableBuild;
}

namespace rpl::app {

class ExportHost : public virtual StoreHost, public virtual GridHost {
  public:
    // The last aerodrome's timetable, with that many rows, is now the shared result: the
    // timetable page shows it as its own.
    virtual void TimetableBuilt(std::size_t rows) = 0;

  protected:
    ~ExportHost() = default;
};

class ExportPage : public PageOf<ExportHost> {
  public:
    explicit ExportPage(ExportHost& host);
    ~ExportPage() override;

    void BitBtn14Click();
    void BitBtn15Click();
    void BitBtn16Click();

    QLabel* Label17;
    QPushButton* BitBtn14;
    QPushButton* BitBtn15;
    QPushButton* BitBtn16;
    // On the window, in the grid's part, hidden until the first export; it goes with the page.
    QPlainTextEdit* Memo1;
    // The most text Memo1 is given, in bytes: far larger, the edit cannot hold it (a store of
    // ten million flights exports about 4 GB) and the window would go down.
    std::size_t memoLimit = std::size_t{1} << 30;

  private:
    // The build's count in Label17 and the first panel, and its last timetable in the grid.
    void ShowBuild(rpl::TimetableBuild& build);
    // Memo1 back to its first `characters` (as QTextDocument counts them).
    void CutMemo(int characters);
};

}  // namespace rpl::app
