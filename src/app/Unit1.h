// TForm1: the main window. It builds the pages, keeps what they share (the store, the shared
// result ADOQuery1, the result grid, the status bar, Fuso), routes page changes, and runs every
// handler inside one error boundary, so no exception ever reaches Qt's event loop.
#pragma once

#include <QWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/queries/searches.h"
#include "core/store/result_set.h"
#include "core/store/store.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace rpl::app {

class Banner;
class Dialogs;
class ResultGrid;
class StatusBar;
class TForm2;
class NumberPage;
class OriginDestinationPage;
class TimetablePage;
class TypePage;
class RoutePage;
class MaintenancePage;
class DrawPage;
class TransferPage;
class TotalsPage;

inline constexpr const char* kCaption = "Consulta de vôos da AVORIN - v.1.7 alpha";
inline constexpr const char* kDefaultServer = "http://www.cgna.gov.br";

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // programDir: where "cs.sss" and "rpl_zavok.ini" are looked for; server: the download
    // server's base URL. The start-up runs here, before the window is shown.
    TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // --- What the pages share ---
    Dialogs& dialogs() { return dialogs_; }
    const std::filesystem::path& ProgramDir() const { return programDir_; }
    std::filesystem::path SettingsPath() const;
    const std::string& Server() const { return server_; }

    bool HasStore() const { return store_.has_value(); }
    // The open store; an rpl::Error with the reason when the start-up could not open it.
    rpl::Store& RequireStore();

    int Fuso() const { return fuso_; }
    void SetFuso(int fuso) { fuso_ = fuso; }

    // ADOQuery1: the shared result the grid shows and the report prints.
    const rpl::ResultSet& ADOQuery1() const { return query_; }
    // Closes the result held and opens `rows` in its place; the grid redraws.
    void SetADOQuery1(rpl::ResultSet rows);
    // The grid shown with the count in the third panel, or hidden with the no-result text.
    void ShowResultCount();

    // The controls of one search page, for the shared search routine.
    struct SearchControls {
        QPushButton* button;
        QLineEdit* first;   // focus after a refusal
        QLineEdit* second;  // focus when the refusal names the second field
        QLabel* label;      // emptied (or blanked) before the search; may be null
        QString labelText;
    };
    // The one search procedure behind the four search pages.
    void Search(const rpl::SearchInput& input, const SearchControls& controls);

    // The error boundary: runs `handler`, and shows any exception's text in the error box.
    void Guard(const std::function<void()>& handler);
    std::function<void()> Guarded(std::function<void()> handler);

    TForm2* Form2() const { return form2_; }
    void SetForm2(TForm2* form2) { form2_ = form2; }

    // --- The window's children, back to front ---
    Banner* Image1;
    StatusBar* StatusBar1;
    QTabWidget* PageControl1;
    NumberPage* TabSheet1;
    OriginDestinationPage* TabSheet2;
    TimetablePage* TabSheet4;
    TypePage* TabSheet5;
    RoutePage* TabSheet6;
    MaintenancePage* TabSheet3;
    DrawPage* TabSheet7;
    TransferPage* TabSheet8;
    TotalsPage* TabSheet9;
    ResultGrid* SMDBGrid1;
    QPlainTextEdit* Memo1;
    QTableView* SMDBGrid2;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildWindow();
    void FormCreate();
    void FormClose();
    void PageControl1Change(int index);

    std::filesystem::path programDir_;
    std::string server_;
    Dialogs& dialogs_;
    std::optional<rpl::Store> store_;
    std::string storeError_;
    rpl::ResultSet query_;
    int fuso_ = 0;
    TForm2* form2_ = nullptr;
    QWidget* currentPage_ = nullptr;
    bool shown_ = false;
};

}  // namespace rpl::app
