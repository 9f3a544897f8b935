// TForm1: the main window. It builds the shared parts (the store, the shared result ADOQuery1,
// the result grid, the status bar, the offset Fuso, the banner, Memo1 and SMDBGrid2), runs the
// start-up, routes events to the pages and holds the one error boundary of every handler.
#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/acquisition/bulk_import.h"
#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class QTabWidget;

namespace rpl::app {

class AircraftPage;
class Dialogs;
class DrawPage;
class ExportPage;
class FlightNumberPage;
class MaintenancePage;
class OriginDestinationPage;
class Page;
class ResultGrid;
class RoutePage;
class TForm2;
class TimetablePage;
class TotalsPage;

// What one of the four search pages hands the shared search routine.
struct SearchControls {
    QPushButton* button;      // disabled while the search runs
    QLabel* label = nullptr;  // the page's label, set to labelText before the search
    QString labelText{};
    QLineEdit* first = nullptr;   // focus after a refusal of the first edit
    QLineEdit* second = nullptr;  // and of the second
};

class TForm1 : public QWidget {
  public:
    static constexpr int kClientWidth = 622;
    static constexpr int kClientHeight = 413;

    // programDir holds "cs.sss" and "rpl_zavok.ini"; server is where the carrier files are
    // downloaded from. The start-up runs here.
    TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // --- What the pages share.
    Dialogs& dialogs() { return dialogs_; }
    const std::filesystem::path& programDir() const { return programDir_; }
    const std::string& server() const { return server_; }
    bool hasStore() const { return store_.has_value(); }
    // The open store; an error when the start-up could not open it.
    rpl::Store& store();
    int Fuso() const { return fuso_; }
    void setFuso(int fuso) { fuso_ = fuso; }

    // ADOQuery1, the shared result the grid shows and the report prints.
    const rpl::ResultSet& ADOQuery1() const { return ADOQuery1_; }
    // Empties the shared result (the grid keeps its visibility and shows no rows).
    void CloseResult();
    void OpenResult(rpl::ResultSet rows);
    // Binds the grid's columns to the shared result, with their widths.
    void BindColumns(std::span<const rpl::GridColumn> layout);
    // Rows: the grid shows and the third panel counts them; none: the grid hides and the third
    // panel says so. Yields whether there were rows.
    bool ShowFound();
    void SetPanel(int panel, const QString& text);
    QString panelText(int panel) const;

    // The routine of the four searches.
    void Search(const rpl::SearchInput& input, const SearchControls& controls);
    // A refusal: its message, then the focus to the edit it names.
    void Refuse(const rpl::Refusal& refusal, QWidget* first, QWidget* second = nullptr);

    // --- Handlers.
    // The error boundary: an exception ends the handler, its text goes to the error box, and
    // whatever the handler did before stays.
    void Run(const std::function<void()>& handler);
    // A handler the user starts (a click, Enter, a title click): while long work runs it does
    // not start, since it would run inside that work.
    void Start(const std::function<void()>& handler);
    void OnClick(QAbstractButton* button, std::function<void()> handler);
    void OnEnter(QLineEdit* edit, std::function<void()> handler);
    // Long work (import, download, build): button off, the window painting, progress
    // "i/33 NAME" in the third panel, then the panel as it was.
    void RunLong(QPushButton* button,
                 const std::function<void(const rpl::ProgressCallback& progress)>& work);
    bool busy() const { return busy_; }

    void SetReportForm(TForm2* form2) { form2_ = form2; }
    TForm2* reportForm() const { return form2_; }

    // --- The window's own handlers.
    void FormCreate();
    void FormClose();
    void SMDBGrid1TitleClick(int column);

    // --- Controls (object names as their member names).
    QLabel* Image1;
    QStatusBar* StatusBar1;
    QTabWidget* PageControl1;
    ResultGrid* SMDBGrid1;
    QPlainTextEdit* Memo1;
    QTableView* SMDBGrid2;

    FlightNumberPage* TabSheet1;
    OriginDestinationPage* TabSheet2;
    TimetablePage* TabSheet4;
    AircraftPage* TabSheet5;
    RoutePage* TabSheet6;
    MaintenancePage* TabSheet3;
    DrawPage* TabSheet7;
    ExportPage* TabSheet8;
    TotalsPage* TabSheet9;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // While busy, the window keeps painting through the store's long statements and the handlers
    // the user starts do not run.
    void BeginBusy();
    void EndBusy();
    void BuildPages();
    void PageChanged(int index);

    std::filesystem::path programDir_;
    std::string server_;
    Dialogs& dialogs_;
    std::optional<rpl::Store> store_;
    rpl::ResultSet ADOQuery1_;
    int fuso_ = 0;
    QLabel* panels_[3];
    TForm2* form2_ = nullptr;
    Page* currentPage_ = nullptr;
    bool shown_ = false;
    bool busy_ = false;
    bool closePending_ = false;
};

}  // namespace rpl::app
