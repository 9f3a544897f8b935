#include "app/Unit1.h"

#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>

#include "app/Unit2.h"
#include "app/busy_state.h"
#include "app/controls.h"
#include "app/date_filter.h"
#include "app/dialogs.h"
#include "app/expired_line.h"
#include "app/flight_card_dialog.h"
#include "app/grid_events.h"
#include "app/journey_keeper.h"
#include "app/journey_panel.h"
#include "app/result_fill.h"
#include "app/result_grid.h"
#include "app/row_flights.h"
#include "app/shared_result.h"
#include "app/status_line.h"
#include "app/validity_check.h"
#include "app/window_look.h"
#include "app/window_pages.h"
#include "app/window_placement.h"
#include "core/aerodromes/local_time.h"
#include "core/planning/dispatch_address.h"
#include "core/planning/flight_fields.h"
#include "core/queries/flight_store.h"
#include "core/settings/settings.h"
#include "core/version.h"

namespace rpl::app {
namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

}  // namespace

TForm1::TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
               QWidget* parent)
    : QWidget(parent),
      programDir_(std::move(programDir)),
      server_(std::move(server)),
      dialogs_(dialogs),
      store_(programDir_) {
    setObjectName("Form1");
    setWindowTitle(QString::fromStdString(ProgramCaption()));
    setFont(WindowFont());
    resize(kClientWidth, kClientHeight);
    // Smaller, the status bar rides over the banner and the panels crowd each other.
    setMinimumSize(kClientWidth, kClientHeight);
    const auto view = [this] { return View(); };
    // From back to front, as the window stacks them; the pages put their own controls in the
    // grid's part (Memo1, SMDBGrid2) over the grid.
    Image1 = MakeBanner(this);
    status_ = std::make_unique<StatusLine>(this, view);
    StatusBar1 = status_->bar();
    busy_ = std::make_unique<BusyState>(this, dialogs_, *status_);
    PageControl1 = MakePageControl(this);
    BuildResultGrid();
    BuildPages();
    journey_ = std::make_unique<JourneyKeeper>(this, *busy_, dialogs_, store_,
                                               programDir_ / rpl::kSettingsFileName, view,
                                               [this] { PlaceControls(); });
    Jornada = journey_->panel();
    const DateFilter date = MakeDateFilter(this, PageControl1);
    CheckBox3 = date.box;
    DateTimePicker1 = date.date;
    status_->ShowTimeMode();
    status_->Place(0, 0);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormCreate();
    // What the last run kept, in the offset the start-up read.
    journey_->Load();
}

TForm1::~TForm1() {
    validityCheck_.reset();  // its reading ends before anything it reports to goes
    // A task still running stops first: its posts reach a window that is still whole.
    busy_->tasks().CancelAndWait();
    // The pages, and what they put on the window, go while the window they use is whole: no
    // focus, key or page-change handler may run into it meanwhile.
    RemoveHooks(this);
    disconnect(PageControl1, nullptr, this, nullptr);
    delete PageControl1;
}

void TForm1::BuildResultGrid() {
    result_ = std::make_unique<SharedResult>(this, [this] { return View(); });
    fill_ = std::make_unique<ResultFill>(*result_, *busy_, *status_, store_);
    SMDBGrid1 = result_->grid();
    ConnectResultGrid(
        *SMDBGrid1, *busy_,
        {[this](int column) { SMDBGrid1TitleClick(column); },
         [this](int row) { SMDBGrid1DblClick(row); }, [this](int row) { OpenRowInSimbrief(row); },
         [this](int row) { CopyRowRoute(row); },
         [this](const rpl::ResultSet& rows, int row, const std::string& field) {
             return RowToolTip(store_, busy(), rows, row, field, View());
         }});
}

void TForm1::BuildPages() {
    TabSheet1 = new SearchPage(host_, SearchPageRow("TabSheet1"));
    TabSheet2 = new SearchPage(host_, SearchPageRow("TabSheet2"));
    TabSheet4 = new TimetablePage(host_);
    TabSheet5 = new SearchPage(host_, SearchPageRow("TabSheet5"));
    TabSheet6 = new SearchPage(host_, SearchPageRow("TabSheet6"));
    TabSheet3 = new MaintenancePage(host_);
    TabSheet7 = new DrawPage(host_);
    TabSheet8 = new ExportPage(host_);
    TabSheet9 = new TotalsPage(host_);
    TabSheetPlan = new SearchPage(host_, SearchPageRow("TabSheetPlan"));
    AddPages(this, PageControl1,
             {{TabSheet1, TabSheet1->spec().caption},
              {TabSheet2, TabSheet2->spec().caption},
              {TabSheet4, QStringLiteral("Time Table ")},
              {TabSheet5, TabSheet5->spec().caption},
              {TabSheet6, TabSheet6->spec().caption},
              {TabSheet3, QStringLiteral("Manutenção")},
              {TabSheet7, QStringLiteral("Sorteio de Voo")},
              {TabSheet8, QStringLiteral("TabSheet8"), true},
              {TabSheet9, QStringLiteral("TabSheet9"), true},
              {TabSheetPlan, TabSheetPlan->spec().caption}});
    currentPage_ = TabSheet1;
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { busy_->RunGuarded([this, index] { PageChanged(index); }); });
}

void TForm1::PageChanged(int index) {
    Page* previous = currentPage_;
    currentPage_ = dynamic_cast<Page*>(PageControl1->widget(index));
    if (previous != nullptr && previous != currentPage_) previous->Hidden();
    if (currentPage_ != nullptr) currentPage_->Shown();
}

void TForm1::setFuso(int fuso) {
    fuso_ = fuso;
    ViewChanged();
}

void TForm1::setAerodromeTime(bool aerodrome) {
    aerodromeTime_ = aerodrome;
    ViewChanged();
}

rpl::TimeView TForm1::View() const {
    return {fuso_, aerodromeTime_ ? rpl::TimeMode::Aerodromo : rpl::TimeMode::Fuso,
            FilterDate({CheckBox3, DateTimePicker1})};
}

void TForm1::ViewChanged() {
    status_->ShowTimeMode();
    journey_->Show();
    fill_->ViewChanged(this, [this] { ViewChanged(); });
}

void TForm1::FormCreate() {
    const std::filesystem::path file = store_.file();
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        dialogs_.Message(QStringLiteral("ERRO - Arquivo de dados não encontrado"));
        return;
    }
    busy_->RunGuarded([&] {
        store_.Open();
        SetPanel(0, Text(rpl::FlightCountText(rpl::CountFlights(store_.get()))));
        const std::string stored = rpl::StoredValidity(store_.get());
        SetPanel(1, Text(rpl::ValidityText(stored)));
        // The end takes a reading of every flight: the window opens meanwhile.
        validityCheck_ = std::make_unique<ValidityCheck>(
            file, [this, stored](const rpl::EditionValidity& v) { ValidityKnown(v, stored); });
        const rpl::Settings settings = rpl::LoadSettings(programDir_ / rpl::kSettingsFileName);
        TabSheet3->ShowStoredOffset(Text(settings.texto));
        fuso_ = rpl::StoredFuso(settings.texto);
        aerodromeTime_ = rpl::LoadAerodromeTime(programDir_ / rpl::kSettingsFileName);
        TabSheet3->ShowStoredTimeMode(aerodromeTime_);
        status_->ShowTimeMode();
        openedPlace_ =
            RestorePlace(*this, rpl::LoadWindowPlace(programDir_ / rpl::kSettingsFileName));
    });
}

void TForm1::ValidityKnown(const rpl::EditionValidity& validity, const std::string& stored) {
    SetPanel(1, Text(rpl::ValidityPanelText(validity, stored)));
    const auto expired = rpl::ExpiredText(validity, rpl::TodayUtc());
    if (!expired) return;
    ExpiredLine = ShowExpiredLine(
        this, *expired,
        [this] {
            PageControl1->setCurrentWidget(TabSheet3);
            TabSheet3->UpdateFlights->click();
        },
        [this] { PlaceControls(); });
    PlaceControls();
}

void TForm1::FormClose() {
    // Section Dados is not written here: only leaving Edit5 writes it. The window's
    // place, in its own section, is kept when the user moved or sized the window.
    if (openedPlace_ && PlaceOf(*this) != *openedPlace_)
        busy_->RunGuarded(
            [this] { rpl::SaveWindowPlace(programDir_ / rpl::kSettingsFileName, PlaceOf(*this)); });
    store_.Close();
}

const rpl::ResultSet& TForm1::ADOQuery1() const { return result_->rows(); }

std::shared_ptr<rpl::ResultSet> TForm1::sharedResult() const { return result_->shared(); }

void TForm1::SetPanel(int panel, const QString& text) { status_->Set(panel, text); }

QString TForm1::panelText(int panel) const { return status_->text(panel); }

const rpl::Journey& TForm1::journey() const { return journey_->journey(); }

bool TForm1::busy() const { return busy_->busy(); }

void TForm1::SetReportForm(TForm2* form2) {
    form2_ = form2;
    if (form2 == nullptr) return;
    form2->SetTitle(result_->title());
    form2->SetTimeNote(result_->timeNote());
}

void TForm1::SMDBGrid1TitleClick(int column) { fill_->TitleClick(column); }

void TForm1::SMDBGrid1DblClick(int row) {
    auto card = FlightCardOfRow(store_, result_->rows(), row, View());
    if (!card) return;
    // One card window: the next row's flight shows in it, where the user left it.
    if (card_) {
        card_->SetCard(std::move(*card));
        return;
    }
    card_ = new FlightCardDialog(std::move(*card), dialogs_, this);
    card_->PlaceBeside(*this);
    card_->show();
}

void TForm1::OpenRowInSimbrief(int row) {
    if (const auto card = FlightCardOfRow(store_, result_->rows(), row, View()))
        dialogs_.OpenUrl(QString::fromStdString(rpl::SimbriefAddress(card->dispatch)));
}

void TForm1::CopyRowRoute(int row) {
    if (const auto route = RouteOfRow(store_, result_->rows(), row))
        QGuiApplication::clipboard()->setText(QString::fromStdString(rpl::RouteLine(*route)));
}

void TForm1::resizeEvent(QResizeEvent* event) {
    PlaceControls();
    QWidget::resizeEvent(event);
}

void TForm1::PlaceControls() {
    // The page control and the status bar follow the width, the grid both width and height.
    const int dw = width() - kClientWidth;
    const int dh = height() - kClientHeight;
    PageControl1->setGeometry(0, 0, 622 + dw, 70);
    status_->Place(dw, dh);
    // The journey's legs take the foot of the grid's part while there are some, the expired line
    // its top while it shows: the grids start under the line, their titles in sight.
    const int journey = Jornada->isVisibleTo(this) ? JourneyPanel::kHeight : 0;
    const bool expired = ExpiredLine != nullptr && ExpiredLine->isVisibleTo(this);
    const int top = 72 + (expired ? kExpiredLineHeight : 0);
    SMDBGrid1->setGeometry(0, top, 621 + dw, 393 + dh - journey - top);
    TabSheet9->SMDBGrid2->move(-8, top);
    Jornada->setGeometry(0, 393 + dh - JourneyPanel::kHeight, 621 + dw, JourneyPanel::kHeight);
    if (ExpiredLine != nullptr) ExpiredLine->setGeometry(0, 72, width(), kExpiredLineHeight);
    status_->ShowTimeMode();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The first page's show rule also holds when the window first appears.
    busy_->RunGuarded([this] {
        if (currentPage_ != nullptr) currentPage_->Shown();
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!busy_->MayClose()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

}  // namespace rpl::app
