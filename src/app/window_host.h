// What the pages use of the window: TForm1's parts behind the host interface each page's header
// names. It is the form's side toward its pages and reads the form's parts as they are.
#pragma once

#include <QtCore/QString>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/pages/draw_page.h"
#include "app/pages/export_page.h"
#include "app/pages/maintenance_page.h"
#include "app/pages/search_page_host.h"
#include "app/pages/timetable_page.h"
#include "app/pages/totals_page.h"

namespace rpl::app {

class TForm1;

// One object serves six host interfaces, so a page can depend on its own interface and not on
// TForm1. It owns none of the parts it works on: calls reach them through the form reference.
// Where two interfaces declare the same function, the single override here serves both.
class WindowHost final : public SearchPageHost,
                         public TimetableHost,
                         public DrawHost,
                         public MaintenanceHost,
                         public ExportHost,
                         public TotalsHost {
  public:
    // Only binds the reference, so the host can be built while the form's own members are still
    // being set up, as long as no call is made yet.
    explicit WindowHost(TForm1& form) : form_(form) {}

    Dialogs& dialogs() override;
    void RunGuarded(const std::function<void()>& handler) override;
    void RunIfIdle(const std::function<void()>& handler) override;
    void RunLong(QPushButton* button, LongWork work, std::function<void()> done) override;
    rpl::Store& store() override;
    int Fuso() const override;
    void setFuso(int fuso) override;
    rpl::TimeView View() const override;
    void setAerodromeTime(bool aerodrome) override;
    const std::filesystem::path& programDir() const override;
    const std::string& server() const override;
    const rpl::ResultSet& ADOQuery1() const override;
    // The title and the remake go with the rows, so both are set after this call, not before.
    void CloseResult() override;
    void OpenResult(rpl::ResultSet rows) override;
    void SetResultTitle(std::string title) override;
    void SetRemake(std::function<void()> remake) override;
    // `fill` receives the store and the rows to fill as arguments; whatever needs the finished
    // rows, such as ShowFound, goes in `done`.
    void FillPaged(std::vector<QPushButton*> buttons, PagedFill fill,
                   std::function<void()> done) override;
    void BindColumns(std::span<const rpl::GridColumn> layout) override;
    bool ShowFound() override;
    void ShowGrid(bool visible) override;
    void SetPanel(int panel, const QString& text) override;
    QWidget* resultArea() override;
    void Search(const rpl::SearchInput& input, const SearchControls& controls) override;
    void Plan(const rpl::PlanInput& input, const SearchControls& controls) override;
    void Note(const std::string& text) override;
    void AddToJourney() override;
    void AddDrawnLeg() override;
    std::optional<rpl::AfterArrival> AfterJourney() const override;
    void PreviewReport() override;
    void TimetableBuilt(std::size_t rows) override;

  private:
    // The form must outlive this host: a reference cannot be emptied or pointed elsewhere.
    TForm1& form_;
};

}  // namespace rpl::app
