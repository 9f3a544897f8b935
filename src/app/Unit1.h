// TForm1: the main window. It holds the design's widgets and handlers; each job behind them is a
// part of its own: the status line (status_line), the busy state of long work (busy_state), the
// store (window_store), the shared result and its grid (shared_result, result_fill,
// grid_events), the journey (journey_keeper), the pages' tabs (window_pages, date_filter), and
// what the pages use of the window (window_host).
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/pages/draw_page.h"
#include "app/pages/export_page.h"
#include "app/pages/maintenance_page.h"
#include "app/pages/search_page.h"
#include "app/pages/timetable_page.h"
#include "app/pages/totals_page.h"
#include "app/window_host.h"
#include "app/window_store.h"
#include "core/planning/edition_validity.h"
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

class BusyState;
class Dialogs;
class FlightCardDialog;
class JourneyKeeper;
class JourneyPanel;
class Page;
class ResultFill;
class ResultGrid;
class SharedResult;
class StatusLine;
class TForm2;
class ValidityCheck;

class TForm1 : public QWidget {
  public:
    static constexpr int kClientWidth = 622;
    static constexpr int kClientHeight = 413;

    // programDir holds "cs.sss" and "rpl_zavok.ini"; server is where the carrier files are
    // downloaded from. The start-up runs here.
    TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    rpl::Store& store() { return store_.get(); }
    bool hasStore() const { return store_.open(); }
    int Fuso() const { return fuso_; }
    void setFuso(int fuso);
    // How the queries show times and which flights they keep: Fuso, the time mode and the date
    // of "Voa em:" when its box is checked.
    rpl::TimeView View() const;
    void setAerodromeTime(bool aerodrome);
    const rpl::ResultSet& ADOQuery1() const;
    void SetPanel(int panel, const QString& text);
    QString panelText(int panel) const;
    const rpl::Journey& journey() const;
    // Long work runs, or a search fills the grid.
    bool busy() const;

    // ADOQuery1 as its holders keep it: the grid and the report each own a share.
    std::shared_ptr<rpl::ResultSet> sharedResult() const;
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
    friend class WindowHost;

    void BuildResultGrid();
    void BuildPages();
    // Every control's place for the window's size.
    void PlaceControls();
    // The edition's validity once read: the second panel, and the line when it has ended.
    void ValidityKnown(const rpl::EditionValidity& validity, const std::string& stored);
    // The offset or the time mode changed: the result on screen is made again, or marked stale.
    void ViewChanged();
    void PageChanged(int index);

    std::filesystem::path programDir_;
    std::string server_;
    Dialogs& dialogs_;
    WindowStore store_;
    std::unique_ptr<StatusLine> status_;
    std::unique_ptr<BusyState> busy_;
    std::unique_ptr<SharedResult> result_;
    std::unique_ptr<ResultFill> fill_;
    std::unique_ptr<JourneyKeeper> journey_;
    WindowHost host_{*this};
    std::unique_ptr<ValidityCheck> validityCheck_;
    int fuso_ = 0;
    bool aerodromeTime_ = false;
    std::optional<rpl::WindowPlace> openedPlace_;  // as the start-up left it
    QPointer<TForm2> form2_;
    QPointer<FlightCardDialog> card_;
    Page* currentPage_ = nullptr;
    bool shown_ = false;
};

}  // namespace rpl::app
