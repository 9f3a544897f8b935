// TForm1: the main window. It builds the shared parts (the store, the shared result ADOQuery1,
// the result grid, the status bar, the offset Fuso, the banner) and the pages, runs the
// start-up, routes page changes to the pages and holds the one error boundary of every handler.
// Each page sees it only through the host interface of its own header.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/journey_panel.h"
#include "app/pages/draw_page.h"
#include "app/pages/export_page.h"
#include "app/pages/maintenance_page.h"
#include "app/pages/search_page.h"
#include "app/pages/search_page_host.h"
#include "app/pages/timetable_page.h"
#include "app/pages/totals_page.h"
#include "core/planning/edition_validity.h"
#include "core/planning/flight_card.h"
#include "core/progress.h"
#include "core/queries/journey.h"
#include "core/settings/window_place.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QStatusBar;
class QTabWidget;

namespace rpl::app {

class Dialogs;
class FlightCardDialog;
class ResultGrid;
class TForm2;
class ValidityCheck;
class TaskRunner;

class TForm1 : public QWidget,
               public SearchPageHost,
               public TimetableHost,
               public DrawHost,
               public MaintenanceHost,
               public ExportHost,
               public TotalsHost {
  public:
    static constexpr int kClientWidth = 622;
    static constexpr int kClientHeight = 413;

    // programDir holds "cs.sss" and "rpl_zavok.ini"; server is where the carrier files are
    // downloaded from. The start-up runs here.
    TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // --- The pages' hosts.
    Dialogs& dialogs() override { return dialogs_; }
    void RunGuarded(const std::function<void()>& handler) override;
    void RunIfIdle(const std::function<void()>& handler) override;
    void RunLong(QPushButton* button, LongWork work, std::function<void()> done) override;
    rpl::Store& store() override;
    int Fuso() const override { return fuso_; }
    void setFuso(int fuso) override;
    rpl::TimeView View() const override;
    void setAerodromeTime(bool aerodrome) override;
    const std::filesystem::path& programDir() const override { return programDir_; }
    const std::string& server() const override { return server_; }
    const rpl::ResultSet& ADOQuery1() const override { return *ADOQuery1_; }
    void CloseResult() override;
    void OpenResult(rpl::ResultSet rows) override;
    void SetResultTitle(std::string title) override { *resultTitle_ = std::move(title); }
    void SetRemake(std::function<void()> remake) override { remake_ = std::move(remake); }
    void FillPaged(std::vector<QPushButton*> buttons, PagedFill fill,
                   std::function<void()> done) override;
    void BindColumns(std::span<const rpl::GridColumn> layout) override;
    bool ShowFound() override;
    void ShowGrid(bool visible) override;
    void SetPanel(int panel, const QString& text) override;
    QWidget* resultArea() override { return this; }
    void Search(const rpl::SearchInput& input, const SearchControls& controls) override;
    void Plan(const rpl::PlanInput& input, const SearchControls& controls) override;
    void Note(const std::string& text) override;
    void AddToJourney() override;
    void AddDrawnLeg() override;
    std::optional<rpl::AfterArrival> AfterJourney() const override {
        return journey_.AfterLastLeg();
    }
    const rpl::Journey& journey() const { return journey_; }
    void PreviewReport() override;
    void TimetableBuilt(std::size_t rows) override;

    bool hasStore() const { return store_.has_value(); }
    QString panelText(int panel) const;
    // Long work runs, or a search fills the grid.
    bool busy() const;

    // ADOQuery1 as its holders keep it: the grid and the report each own a share, so none of
    // them depends on the order in which the others go.
    std::shared_ptr<rpl::ResultSet> sharedResult() const { return ADOQuery1_; }
    // The report form the print button previews; the window does not own it and forgets it
    // when it goes.
    void SetReportForm(TForm2* form2);

    // --- The window's own handlers.
    void FormCreate();
    void FormClose();
    void SMDBGrid1TitleClick(int column);
    // "Detalhes do voo" for the flight of a result row (a double-click, or Ctrl+Enter); a row
    // that names no stored flight (the totals) opens nothing.
    void SMDBGrid1DblClick(int row);
    // "Abrir no SimBrief": the flight planner's dispatch address of the row's flight.
    void OpenRowInSimbrief(int row);
    // "Copiar rota": the row's whole route, trimmed, one blank between words.
    void CopyRowRoute(int row);

    // --- Controls (object names as their member names).
    QLabel* Image1;
    QStatusBar* StatusBar1;
    QPushButton* Cancelar;  // beside the progress of long work that may be stopped
    QTabWidget* PageControl1;
    ResultGrid* SMDBGrid1;
    // "Voa em:" above the pages: only the flights that operate on that date, when checked.
    QCheckBox* CheckBox3;
    QDateEdit* DateTimePicker1;
    // At start-up, when no stored flight is valid today any more: "Dados vencidos em
    // 01/07/2026 — Atualizar voos", a line that neither blocks nor stays once used.
    QLabel* ExpiredLine = nullptr;

    SearchPage* TabSheet1;  // "por Voo"
    SearchPage* TabSheet2;  // "por Origem - Destino"
    TimetablePage* TabSheet4;
    SearchPage* TabSheet5;  // "por Aeronave"
    SearchPage* TabSheet6;  // "por Rota"
    MaintenancePage* TabSheet3;
    DrawPage* TabSheet7;
    ExportPage* TabSheet8;
    TotalsPage* TabSheet9;
    SearchPage* TabSheetPlan;  // "Planejar", after the design's pages
    JourneyPanel* Jornada;     // the journey's legs, under the grid while it has some

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildJourney();
    void ShowKeptJourney();
    // Every control's place for the window's size.
    void PlaceControls();
    // The journey kept in the settings file and shown under the grid.
    void KeepJourney();
    void SaveJourneyFile();
    rpl::Journey journey_;
    // The stored flight a result row shows (a timetable row's by number and origin); nothing for a
    // row that names none (the totals).
    std::optional<std::int64_t> FlightOfRow(int row);
    // Its card, for the date the row shows or asks.
    std::optional<rpl::FlightCard> CardOfRow(int row);

    void BuildBanner();
    void BuildStatusBar();
    void BuildPageControl();
    void BuildResultGrid();
    void BuildPages();
    void BuildDateFilter();
    void ShowTimeMode();
    // The edition's validity once read: the second panel, and the line when it has ended.
    void ValidityKnown(const rpl::EditionValidity& validity, const std::string& stored);
    // The offset or the time mode changed: the result on screen is made again, or marked stale.
    void ViewChanged();
    // A new shared result begins, in the view of now.
    void NewResult();
    // The route cell's tool tip: the flight's whole route and remarks when the cells hold less.
    QString WholeRouteTip(const rpl::ResultSet& rows, int row, const std::string& field) const;
    void PageChanged(int index);
    // The sorts clicked during a fill (or the one clicked after it), one after the other, then
    // `done`.
    void RunSorts(std::function<void()> done);
    // How a task opens its own connection to the store (an error when the window has none).
    std::function<rpl::Store()> TaskStore() const;
    std::string MissingStoreText() const;

    std::filesystem::path programDir_;
    std::string server_;
    Dialogs& dialogs_;
    TaskRunner* tasks_;
    std::optional<rpl::Store> store_;
    std::shared_ptr<rpl::ResultSet> ADOQuery1_ = std::make_shared<rpl::ResultSet>();
    // Shared with the report form like the rows, so that either may go first.
    std::shared_ptr<std::string> resultTitle_ = std::make_shared<std::string>();
    // Which time the shared result's times are in, as the report's banner says it.
    std::shared_ptr<std::string> resultTimeNote_ = std::make_shared<std::string>();
    // The view the shared result's times were worked out in, and how to make it again.
    rpl::TimeView resultView_;
    std::function<void()> remake_;
    std::unique_ptr<ValidityCheck> validityCheck_;
    int fuso_ = 0;
    std::optional<rpl::WindowPlace> openedPlace_;  // as the start-up left it
    // The three usual panels, then the time mode.
    QLabel* panels_[4];
    bool aerodromeTime_ = false;
    QPointer<TForm2> form2_;
    QPointer<FlightCardDialog> card_;
    Page* currentPage_ = nullptr;
    bool shown_ = false;
    // Raised by a title click while the fill reads: it stops reading.
    std::shared_ptr<std::atomic<bool>> fillStop_;
};

}  // namespace rpl::app
