#include "app/Unit1.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QColorSpace>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProxyStyle>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <memory>

#include "app/Unit2.h"
#include "app/banner_pixels.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/error_boundary.h"
#include "app/flight_card_dialog.h"
#include "app/keyboard.h"
#include "app/result_grid.h"
#include "app/task_runner.h"
#include "app/validity_check.h"
#include "app/window_look.h"
#include "app/window_placement.h"
#include "core/aerodromes/local_time.h"
#include "core/error.h"
#include "core/output/report_title.h"
#include "core/planning/flight_card.h"
#include "core/planning/flight_fields.h"
#include "core/queries/flight_store.h"
#include "core/queries/paged_search.h"
#include "core/queries/projection.h"
#include "core/settings/settings.h"
#include "core/settings/window_place.h"
#include "core/version.h"
#include "report/faces.h"

namespace rpl::app {
namespace {

constexpr int kGridColumns = 14;

QString Text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

constexpr std::string_view kTaskRunningText =
    "ERRO - Outra tarefa está em andamento; aguarde o fim ou clique em Cancelar";
constexpr std::string_view kCloseDuringTaskText =
    "Uma tarefa está em andamento. Cancelar a tarefa e fechar a janela?";

}  // namespace

TForm1::TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
               QWidget* parent)
    : QWidget(parent),
      programDir_(std::move(programDir)),
      server_(std::move(server)),
      dialogs_(dialogs),
      tasks_(new TaskRunner(this)) {
    setObjectName("Form1");
    tasks_->setObjectName("Tasks");
    setWindowTitle(QString::fromStdString(ProgramCaption()));
    setFont(WindowFont());
    resize(kClientWidth, kClientHeight);
    // Smaller, the status bar rides over the banner and the panels crowd each other.
    setMinimumSize(kClientWidth, kClientHeight);
    // From back to front, as the window stacks them; the pages put their own controls in the
    // grid's part (Memo1, SMDBGrid2) over the grid.
    BuildBanner();
    BuildStatusBar();
    BuildPageControl();
    BuildResultGrid();
    BuildPages();
    BuildJourney();
    BuildDateFilter();
    ShowTimeMode();
    StatusBar1->setGeometry(1, 393, 624, 19);
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    FormCreate();
    ShowKeptJourney();
}

TForm1::~TForm1() {
    validityCheck_.reset();  // its reading ends before anything it reports to goes
    // A task still running stops first: its posts reach a window that is still whole.
    tasks_->CancelAndWait();
    // The pages, and what they put on the window, go while the window they use is whole: no
    // focus, key or page-change handler may run into it meanwhile.
    RemoveHooks(this);
    disconnect(PageControl1, nullptr, this, nullptr);
    delete PageControl1;
}

void TForm1::BuildBanner() { Image1 = MakeBanner(this); }

void TForm1::BuildStatusBar() {
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    const int widths[4] = {200, 200, 50, 100};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        if (i != 2) panels_[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    Cancelar = new QPushButton(QStringLiteral("Cancelar"), StatusBar1);
    Cancelar->setObjectName("Cancelar");
    Cancelar->setFixedHeight(17);
    StatusBar1->addPermanentWidget(Cancelar);
    Cancelar->hide();
    // Straight to the flag: the click comes while long work runs, when no handler starts.
    connect(Cancelar, &QPushButton::clicked, this, [this] { tasks_->Cancel(); });
}

void TForm1::BuildPageControl() {
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    PageControl1->setGeometry(0, 0, 622, 70);
    PageControl1->setUsesScrollButtons(true);
    auto* tabs = new LowTabs;
    tabs->setParent(PageControl1);
    PageControl1->tabBar()->setStyle(tabs);
    PageControl1->tabBar()->setExpanding(false);
    PageControl1->tabBar()->setElideMode(Qt::ElideNone);
}

void TForm1::BuildDateFilter() {
    // A small button in the tab row's free corner opens the date: with the fields themselves
    // there, the last tabs would go behind the tab bar's scroll arrows at the window's size.
    auto* corner = new QToolButton(PageControl1);
    corner->setObjectName("Panel5");
    corner->setAutoRaise(true);
    auto* panel = new QFrame(this, Qt::Popup);
    panel->setObjectName("DateFilterPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);
    CheckBox3 = new QCheckBox(QStringLiteral("Voa em:"), panel);
    CheckBox3->setObjectName("CheckBox3");
    CheckBox3->setToolTip(QStringLiteral(
        "só os voos que operam nesta data (a data local de partida) nas pesquisas, no time table "
        "e no sorteio"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), panel);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    TypeSlashesAsRead(DateTimePicker1);
    row->addWidget(CheckBox3);
    row->addWidget(DateTimePicker1);
    panel->hide();
    // The button shows the date in force, so the filter is never on unseen.
    const auto show = [this, corner] {
        const bool on = CheckBox3->isChecked();
        QFont font = corner->font();
        font.setBold(on);
        corner->setFont(font);
        corner->setText(on ? DateTimePicker1->date().toString(QStringLiteral("dd/MM"))
                           : QStringLiteral("Data"));
        corner->setToolTip(
            on ? QStringLiteral("Voa em: %1")
                     .arg(DateTimePicker1->date().toString(QStringLiteral("dd/MM/yyyy")))
               : QStringLiteral("Voa em: só os voos que operam numa data (desligado)"));
    };
    show();
    connect(CheckBox3, &QCheckBox::toggled, this, show);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, show);
    connect(corner, &QToolButton::clicked, this, [this, corner, panel] {
        panel->adjustSize();
        panel->move(
            corner->mapToGlobal(QPoint(corner->width() - panel->width(), corner->height())));
        panel->show();
        // The date takes typing at once, day first: "25062026" or "25/06/2026".
        DateTimePicker1->setFocus(Qt::PopupFocusReason);
        DateTimePicker1->setSelectedSection(QDateTimeEdit::DaySection);
    });
    PageControl1->setCornerWidget(corner, Qt::TopRightCorner);
}

void TForm1::setFuso(int fuso) {
    fuso_ = fuso;
    ViewChanged();
}

void TForm1::setAerodromeTime(bool aerodrome) {
    aerodromeTime_ = aerodrome;
    ViewChanged();
}

void TForm1::ViewChanged() {
    ShowTimeMode();
    // The journey's lines are in the time in force.
    Jornada->Show(rpl::LegLines(journey_, View()), rpl::JourneyTotals(journey_));
    const bool hasTimes = ADOQuery1_->columnIndex("eobt") >= 0 ||
                          ADOQuery1_->columnIndex("Horario") >= 0 ||
                          ADOQuery1_->columnIndex("partida_local") >= 0;
    if (ADOQuery1_->empty() || !hasTimes || rpl::SameTimes(resultView_, View())) return;
    if (!remake_) {
        SetPanel(2, Text(rpl::StaleTimesText(resultView_, View())));
        return;
    }
    // After the handler that changed the view (a focus change, a click) has ended.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!remake_ || ADOQuery1_->empty() || rpl::SameTimes(resultView_, View())) return;
            if (busy()) {
                // A change of the offset during a task is no second task: the result on
                // screen is read again once the task has ended.
                connect(tasks_, &TaskRunner::taskEnded, this, &TForm1::ViewChanged,
                        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
                return;
            }
            const std::function<void()> again = remake_;  // the remake replaces remake_
            RunIfIdle(again);
        },
        Qt::QueuedConnection);
}

void TForm1::NewResult() {
    resultTitle_->clear();
    // The rows' times are in the view of now: a later change of it does not change them.
    *resultTimeNote_ = rpl::ReportTimeNote(View());
    resultView_ = View();
    remake_ = nullptr;
}

void TForm1::ShowTimeMode() {
    // The offset in force ("Hora local: UTC−3") or the aerodromes' own times, so a pilot knows
    // the times are not UTC. The count comes first: where both do not fit in full (the window
    // at its least width) the note drops its "Hora local: ", the whole text in its tool tip.
    // Where even the short note does not fit beside the count, the first two panels give up
    // what their texts leave free of their 200 pixels, so that no panel is cut.
    const QString full = Text(rpl::TimeModeStatusText(View()));
    const QString brief = Text(rpl::TimeModeShortText(View()));
    const QFontMetrics metrics = panels_[3]->fontMetrics();
    constexpr int kPad = 8;
    const auto need = [&](const QString& text) { return metrics.horizontalAdvance(text) + kPad; };
    int widths[2] = {200, 200};
    const auto spare = [&] {
        return width() - 1 - widths[0] - widths[1] - need(panels_[2]->text()) - 3 * kPad;
    };
    for (int i = 0; i < 2 && spare() < need(brief); ++i)
        widths[i] =
            std::max(std::min(200, need(panels_[i]->text())), widths[i] - (need(brief) - spare()));
    for (int i = 0; i < 2; ++i) panels_[i]->setFixedWidth(widths[i]);
    const QString& shown = need(full) <= spare() ? full : brief;
    panels_[3]->setText(shown);
    panels_[3]->setToolTip(full);
    panels_[3]->setFixedWidth(need(shown));
}

rpl::TimeView TForm1::View() const {
    std::optional<std::chrono::sys_days> date;
    if (CheckBox3->isChecked()) {
        const QDate d = DateTimePicker1->date();
        date = std::chrono::sys_days(std::chrono::year(d.year()) /
                                     std::chrono::month(static_cast<unsigned>(d.month())) /
                                     std::chrono::day(static_cast<unsigned>(d.day())));
    }
    return {fuso_, aerodromeTime_ ? rpl::TimeMode::Aerodromo : rpl::TimeMode::Fuso, date};
}

void TForm1::BuildResultGrid() {
    SMDBGrid1 = new ResultGrid(ADOQuery1_, kGridColumns, this);
    SMDBGrid1->setObjectName("SMDBGrid1");
    SMDBGrid1->setGeometry(0, 72, 621, 321);
    SMDBGrid1->hide();
    // A pilot looks up an aerodrome's name and zone on its code, and the whole route and remarks
    // on the route.
    SMDBGrid1->SetToolTip([this](const rpl::ResultSet& rows, int row, const std::string& field) {
        if (field == "dep" || field == "dest") {
            // An empty cell names no aerodrome (nor does a cell of a paged result that cannot
            // be read while its statement runs).
            const std::string_view code = rows.value(row, field);
            return code.empty() ? QString() : Text(rpl::AerodromeToolTip(code, View()));
        }
        return WholeRouteTip(rows, row, field);
    });
    connect(SMDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // While the grid fills the click is taken: the rows are sorted once they are in.
        const auto click = [this, column] { SMDBGrid1TitleClick(column); };
        if (SMDBGrid1->filling())
            RunGuarded(click);
        else
            RunIfIdle(click);
    });
    const auto card = [this](const QModelIndex& index) {
        if (index.isValid()) RunIfIdle([this, row = index.row()] { SMDBGrid1DblClick(row); });
    };
    connect(SMDBGrid1, &QAbstractItemView::doubleClicked, this, card);
    SMDBGrid1->SetOpenRow(card);
    SMDBGrid1->SetRowActions({
        {"DetalhesDoVoo", QStringLiteral("Detalhes do voo"),
         QKeySequence(Qt::CTRL | Qt::Key_Return),
         [this](int row) { RunIfIdle([this, row] { SMDBGrid1DblClick(row); }); }},
        {"AbrirNoSimbrief", QStringLiteral("Abrir no SimBrief"), QKeySequence(Qt::CTRL | Qt::Key_B),
         [this](int row) { RunIfIdle([this, row] { OpenRowInSimbrief(row); }); }},
        {"CopiarRota", QStringLiteral("Copiar rota"), QKeySequence(Qt::CTRL | Qt::Key_R),
         [this](int row) { RunIfIdle([this, row] { CopyRowRoute(row); }); }},
    });
}

QString TForm1::WholeRouteTip(const rpl::ResultSet& rows, int row, const std::string& field) const {
    if (field != "rota" || !store_ || busy()) return {};
    const std::string linha(rows.value(row, "linha"));
    if (linha.empty()) return {};
    // A hover opens no error box: a tip that cannot be read is no tip.
    try {
        const auto whole = rpl::WholeTextsBeyondCut(
            *store_, std::stoll(linha), rows.value(row, "rota"), rows.value(row, "obs"));
        if (!whole) return {};
        return QStringLiteral("Rota: %1\nObservações: %2")
            .arg(QString::fromStdString(whole->rota), QString::fromStdString(whole->obs));
    } catch (const std::exception&) {
        return {};
    }
}

void TForm1::BuildPages() {
    TabSheet1 = new SearchPage(*this, SearchPageRow("TabSheet1"));
    TabSheet2 = new SearchPage(*this, SearchPageRow("TabSheet2"));
    TabSheet4 = new TimetablePage(*this);
    TabSheet5 = new SearchPage(*this, SearchPageRow("TabSheet5"));
    TabSheet6 = new SearchPage(*this, SearchPageRow("TabSheet6"));
    TabSheet3 = new MaintenancePage(*this);
    TabSheet7 = new DrawPage(*this);
    TabSheet8 = new ExportPage(*this);
    TabSheet9 = new TotalsPage(*this);
    TabSheetPlan = new SearchPage(*this, SearchPageRow("TabSheetPlan"));
    const std::pair<Page*, QString> pages[] = {
        {TabSheet1, TabSheet1->spec().caption},        {TabSheet2, TabSheet2->spec().caption},
        {TabSheet4, QStringLiteral("Time Table ")},    {TabSheet5, TabSheet5->spec().caption},
        {TabSheet6, TabSheet6->spec().caption},        {TabSheet3, QStringLiteral("Manutenção")},
        {TabSheet7, QStringLiteral("Sorteio de Voo")}, {TabSheet8, QStringLiteral("TabSheet8")},
        {TabSheet9, QStringLiteral("TabSheet9")},      {TabSheetPlan, TabSheetPlan->spec().caption},
    };
    for (const auto& [page, caption] : pages) {
        PageControl1->addTab(page, caption);
        GiveMnemonics(page);
    }
    AddPageKeys(this, PageControl1);
    // A hidden tab is still walked into by Ctrl+Tab and its kin, which skip only disabled
    // tabs: the hidden pages' tabs are disabled too (the pages themselves stay enabled, their
    // handlers connected), so that no key, click or wheel reaches them.
    for (QWidget* hidden : {static_cast<QWidget*>(TabSheet8), static_cast<QWidget*>(TabSheet9)}) {
        PageControl1->setTabVisible(PageControl1->indexOf(hidden), false);
        PageControl1->tabBar()->setTabEnabled(PageControl1->indexOf(hidden), false);
    }
    PageControl1->setCurrentIndex(0);
    currentPage_ = TabSheet1;
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { RunGuarded([this, index] { PageChanged(index); }); });
}

void TForm1::PageChanged(int index) {
    Page* previous = currentPage_;
    currentPage_ = dynamic_cast<Page*>(PageControl1->widget(index));
    if (previous != nullptr && previous != currentPage_) previous->Hidden();
    if (currentPage_ != nullptr) currentPage_->Shown();
}

void TForm1::FormCreate() {
    const std::filesystem::path file = programDir_ / rpl::Store::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        dialogs_.Message(QStringLiteral("ERRO - Arquivo de dados não encontrado"));
        return;
    }
    RunGuarded([&] {
        // The very file that was looked for; opening never creates one.
        store_ = rpl::OpenFlightStore(file);
        SetPanel(0, Text(rpl::FlightCountText(rpl::CountFlights(*store_))));
        const std::string stored = rpl::StoredValidity(*store_);
        SetPanel(1, Text(rpl::ValidityText(stored)));
        // The end takes a reading of every flight: the window opens meanwhile.
        validityCheck_ = std::make_unique<ValidityCheck>(
            file, [this, stored](const rpl::EditionValidity& v) { ValidityKnown(v, stored); });
        const rpl::Settings settings = rpl::LoadSettings(programDir_ / rpl::kSettingsFileName);
        TabSheet3->ShowStoredOffset(Text(settings.texto));
        fuso_ = rpl::StoredFuso(settings.texto);
        aerodromeTime_ = rpl::LoadAerodromeTime(programDir_ / rpl::kSettingsFileName);
        TabSheet3->ShowStoredTimeMode(aerodromeTime_);
        ShowTimeMode();
        openedPlace_ =
            RestorePlace(*this, rpl::LoadWindowPlace(programDir_ / rpl::kSettingsFileName));
    });
}

void TForm1::ValidityKnown(const rpl::EditionValidity& validity, const std::string& stored) {
    SetPanel(1, Text(rpl::ValidityPanelText(validity, stored)));
    const auto expired = rpl::ExpiredText(validity, rpl::TodayUtc());
    if (!expired) return;
    // A line over the top of the grid's part, which neither blocks nor hides the pages.
    ExpiredLine = new QLabel(this);
    ExpiredLine->setObjectName("ExpiredLine");
    ExpiredLine->setTextFormat(Qt::RichText);
    ExpiredLine->setText(
        Text(*expired).toHtmlEscaped() +
        QStringLiteral(
            " — <a href=\"atualizar\">Atualizar voos</a> &nbsp; <a href=\"fechar\">fechar</a>"));
    ExpiredLine->setAutoFillBackground(true);
    ExpiredLine->setStyleSheet(QStringLiteral("background: #fff3c4; padding: 2px 6px;"));
    ExpiredLine->setGeometry(0, 72, width(), 20);
    connect(ExpiredLine, &QLabel::linkActivated, this, [this](const QString& link) {
        ExpiredLine->hide();
        if (link != QStringLiteral("atualizar")) return;
        PageControl1->setCurrentWidget(TabSheet3);
        TabSheet3->UpdateFlights->click();
    });
    ExpiredLine->show();
    ExpiredLine->raise();
}

void TForm1::FormClose() {
    // Section Dados is not written here: only leaving Edit5 writes it. The window's
    // place, in its own section, is kept when the user moved or sized the window.
    if (openedPlace_ && PlaceOf(*this) != *openedPlace_)
        RunGuarded(
            [this] { rpl::SaveWindowPlace(programDir_ / rpl::kSettingsFileName, PlaceOf(*this)); });
    store_.reset();
}

rpl::Store& TForm1::store() {
    if (!store_) throw rpl::Error(MissingStoreText());
    return *store_;
}

std::function<rpl::Store()> TForm1::TaskStore() const {
    if (store_) return [path = store_->path()] { return rpl::OpenFlightStore(path); };
    return [message = MissingStoreText()]() -> rpl::Store { throw rpl::Error(message); };
}

std::string TForm1::MissingStoreText() const {
    return "O arquivo de dados não está aberto: " + (programDir_ / rpl::Store::kFileName).string();
}

void TForm1::CloseResult() {
    NewResult();
    resultTimeNote_->clear();
    SMDBGrid1->Change([this] { *ADOQuery1_ = rpl::ResultSet(); });
}

void TForm1::OpenResult(rpl::ResultSet rows) {
    NewResult();
    SMDBGrid1->Change([&] { *ADOQuery1_ = std::move(rows); });
}

namespace {

// What a fill's thread hands the window of the rows it reads: the paged result's shell first
// (its columns, its source, the count when known), then the new keys now and then, with the
// cells of the first page until it is whole: the window then paints its first screen without
// asking the connection that the fill keeps busy.
using KeysRead =
    std::function<void(std::vector<std::int64_t> keys, std::shared_ptr<const rpl::ResultSet> page)>;

class FillSender {
  public:
    FillSender(const TaskContext& task, const rpl::ResultSet& into,
               std::function<void(rpl::ResultSet shell)> shell, KeysRead keys)
        : task_(task), into_(into), shell_(std::move(shell)), keys_(std::move(keys)) {}

    // The first keys at once, then about every 30 ms; all that is left when forced.
    void Batch(bool force) {
        if (!into_.paged()) return;  // a result held whole goes at the end
        const auto now = std::chrono::steady_clock::now();
        if (!shellSent_) {
            shellSent_ = true;
            task_.Post([shell = shell_, rows = std::make_shared<rpl::ResultSet>(into_.Shell())] {
                shell(std::move(*rows));
            });
        }
        if (into_.rowCount() == sent_) return;
        if (!force && sent_ > 0 && now - last_ < std::chrono::milliseconds(30)) return;
        std::vector<std::int64_t> keys;
        keys.reserve(into_.rowCount() - sent_);
        for (std::size_t i = sent_; i < into_.rowCount(); ++i) keys.push_back(into_.key(i));
        std::shared_ptr<const rpl::ResultSet> page;
        if (sent_ < kFirstPageRows) page = into_.FirstPage();
        sent_ = into_.rowCount();
        last_ = now;
        task_.Post(
            [add = keys_, keys = std::move(keys), page]() mutable { add(std::move(keys), page); });
    }

  private:
    const TaskContext& task_;
    const rpl::ResultSet& into_;
    std::function<void(rpl::ResultSet shell)> shell_;
    static constexpr std::size_t kFirstPageRows = 128;
    KeysRead keys_;
    bool shellSent_ = false;
    std::size_t sent_ = 0;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace

void TForm1::FillPaged(std::vector<QPushButton*> buttons, PagedFill fill,
                       std::function<void()> done) {
    if (busy()) {
        dialogs_.Message(QString::fromUtf8(kTaskRunningText));
        return;
    }
    NewResult();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    fillStop_ = stop;
    SMDBGrid1->StartFill();
    std::vector<QPointer<QPushButton>> off;
    for (QPushButton* button : buttons) {
        button->setEnabled(false);
        off.emplace_back(button);
    }
    Cancelar->show();
    const QString panel = panelText(2);
    const auto shell = [this](rpl::ResultSet rows) {
        *ADOQuery1_ = std::move(rows);
        if (ADOQuery1_->expectedRows().value_or(0) > 0)
            SetPanel(2, Text(rpl::FoundText(*ADOQuery1_->expectedRows())));
        SMDBGrid1->Append();
    };
    const auto keys = [this](std::vector<std::int64_t> added,
                             std::shared_ptr<const rpl::ResultSet> page) {
        for (const std::int64_t key : added) ADOQuery1_->appendKey(key);
        ADOQuery1_->KeepFirstPage(std::move(page));
        SMDBGrid1->Append();
        if (!ADOQuery1_->empty()) ShowGrid(true);
    };
    const auto whole = [this](rpl::ResultSet rows) {
        *ADOQuery1_ = std::move(rows);
        SMDBGrid1->Append();
        if (!ADOQuery1_->empty()) ShowGrid(true);
    };
    tasks_->Start(
        TaskStore(),
        [fill = std::move(fill), stop, shell, keys, whole](TaskContext& task) {
            rpl::ResultSet into;
            FillSender sender(task, into, shell, keys);
            const rpl::PagedRun run{[&] { sender.Batch(false); }, [&] { return stop->load(); },
                                    &task.cancel()};
            fill(task.store(), into, run);
            sender.Batch(true);
            if (!into.paged())
                task.Post([whole, rows = std::make_shared<rpl::ResultSet>(std::move(into))] {
                    whole(std::move(*rows));
                });
        },
        {},
        [this, off, panel, done = std::move(done)](std::exception_ptr failure) {
            Cancelar->hide();
            for (const QPointer<QPushButton>& button : off)
                if (button) button->setEnabled(true);
            SMDBGrid1->FinishFill(failure != nullptr);
            if (failure) {
                // A search cut short shows none of its rows, and the panel as it was.
                CloseResult();
                SetPanel(2, panel);
                RunGuarded([&] { std::rethrow_exception(failure); });
                return;
            }
            RunSorts(done);
        });
}

void TForm1::RunSorts(std::function<void()> done) {
    const std::optional<std::string> next = SMDBGrid1->TakePendingSort();
    if (!next) {
        SMDBGrid1->EndFill();
        RunGuarded(done);
        return;
    }
    if (!ADOQuery1_->paged()) {
        // Rows held whole sort in memory, at once.
        RunGuarded([&] { SMDBGrid1->Resort([&] { ADOQuery1_->setSortText(*next); }); });
        RunSorts(std::move(done));
        return;
    }
    // A paged result's keys come from its own connection, on a thread of their own; the rows
    // stay as they were until then.
    auto sorted = std::make_shared<rpl::ResultSet::Sorted>();
    try {
        *sorted = ADOQuery1_->SortOf(*next);
    } catch (...) {
        SMDBGrid1->EndFill();
        RunGuarded([] { throw; });
        return;
    }
    tasks_->Start(
        TaskStore(), [sorted](TaskContext&) { sorted->Read(); }, {},
        [this, sorted, done = std::move(done)](std::exception_ptr failure) mutable {
            if (failure) {
                SMDBGrid1->EndFill();
                RunGuarded([&] { std::rethrow_exception(failure); });
                return;
            }
            SMDBGrid1->Resort([&] { ADOQuery1_->setSorted(std::move(*sorted)); });
            RunSorts(std::move(done));
        });
}

void TForm1::BindColumns(std::span<const rpl::GridColumn> layout) {
    SMDBGrid1->SetColumns(layout);
    SMDBGrid1->resultModel()->setUtcDaysTitle(aerodromeTime_);
}

bool TForm1::ShowFound() {
    const bool found = !ADOQuery1_->empty();
    ShowGrid(found);
    SetPanel(2, Text(found ? rpl::FoundText(ADOQuery1_->rowCount()) : rpl::kNoResultsText));
    return found;
}

void TForm1::ShowGrid(bool visible) { SMDBGrid1->setVisible(visible); }

void TForm1::SetPanel(int panel, const QString& text) {
    panels_[panel]->setText(text);
    // A count cut short by the mode's panel can still be read whole.
    panels_[panel]->setToolTip(text);
    if (panel != 3) ShowTimeMode();
}

QString TForm1::panelText(int panel) const { return panels_[panel]->text(); }

void TForm1::Search(const rpl::SearchInput& input, const SearchControls& controls) {
    if (const auto refusal = rpl::CheckSearch(input)) {
        Refuse(*this, *refusal, controls.first, controls.second);
        return;
    }
    if (controls.label != nullptr) SetLabelText(controls.label, controls.labelText);
    CloseResult();
    // A search over every flight takes seconds: it reads on a thread of its own, and the grid
    // shows the rows as they come.
    BindColumns(rpl::FlightLayout(input.whole));
    FillPaged(
        {controls.button},
        [input, view = View()](rpl::Store& store, rpl::ResultSet& into, const rpl::PagedRun& run) {
            rpl::PageSearch(store, input, view, into, run);
        },
        [this, input, controls] {
            SetResultTitle(rpl::SearchTitle(input));
            ShowFound();
            SetRemake([this, input, controls] { Search(input, controls); });
        });
}

void TForm1::Plan(const rpl::PlanInput& input, const SearchControls& controls) {
    CloseResult();
    BindColumns(rpl::PlanLayout());
    FillPaged(
        {controls.button},
        [input, view = View()](rpl::Store& store, rpl::ResultSet& into, const rpl::PagedRun& run) {
            rpl::PagePlan(store, input, view, into, run);
        },
        [this, input, controls] {
            SetResultTitle(rpl::kPlanTitle);
            ShowFound();
            SetRemake([this, input, controls] { Plan(input, controls); });
        });
}

void TForm1::BuildJourney() {
    Jornada = new JourneyPanel(
        this, {[this](int from, int to) {
                   RunIfIdle([this, from, to] {
                       journey_.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
                       KeepJourney();
                       Jornada->SetCurrentLeg(to);
                   });
               },
               [this] {
                   RunIfIdle([this] {
                       journey_.legs.clear();
                       KeepJourney();
                   });
               },
               [this] {
                   RunIfIdle([this] {
                       QGuiApplication::clipboard()->setText(
                           QString::fromStdString(rpl::JourneyText(journey_, View())));
                   });
               },
               [this] {
                   RunIfIdle([this] {
                       for (const rpl::JourneyLeg& leg : journey_.legs)
                           dialogs_.OpenUrl(
                               QString::fromStdString(rpl::SimbriefAddress(rpl::LegDispatch(leg))));
                   });
               },
               [this] { RunIfIdle([this] { SaveJourneyFile(); }); }});
    Jornada->hide();
}

void TForm1::ShowKeptJourney() {
    // What the last run kept, in the offset the start-up read; an unreadable settings file is
    // the start-up's to report.
    try {
        journey_ = rpl::LoadJourney(programDir_ / rpl::kSettingsFileName);
    } catch (const std::exception&) {
        journey_ = {};
    }
    Jornada->Show(rpl::LegLines(journey_, View()), rpl::JourneyTotals(journey_));
    PlaceControls();
}

void TForm1::KeepJourney() {
    Jornada->Show(rpl::LegLines(journey_, View()), rpl::JourneyTotals(journey_));
    PlaceControls();
    rpl::SaveJourney(programDir_ / rpl::kSettingsFileName, journey_);
}

void TForm1::AddToJourney() {
    const int row = SMDBGrid1->currentIndex().row();
    const auto flight = FlightOfRow(row);
    if (!flight) {
        dialogs_.Message(QStringLiteral("Escolha na grade o voo da próxima perna"));
        return;
    }
    // The departure the planning page found after the last arrival, else the card's date.
    const std::string partida(ADOQuery1_->value(static_cast<std::size_t>(row), "partida"));
    std::optional<rpl::JourneyLeg> leg;
    if (!partida.empty()) {
        leg = rpl::LegOfFlight(store(), *flight,
                               std::chrono::sys_seconds(std::chrono::seconds(std::stoll(partida))));
    } else if (const auto card = CardOfRow(row); card && card->departureDay) {
        leg = rpl::LegOfFlight(store(), *flight, *card->departureDay);
    }
    if (!leg) return;
    journey_.legs.push_back(std::move(*leg));
    KeepJourney();
}

void TForm1::AddDrawnLeg() {
    const auto after = journey_.AfterLastLeg();
    const auto flight = FlightOfRow(0);
    if (!after || !flight) return;
    auto leg = rpl::LegAfter(store(), *flight, *after, View());
    if (!leg) return;
    journey_.legs.push_back(std::move(*leg));
    KeepJourney();
}

void TForm1::SaveJourneyFile() {
    if (journey_.legs.empty()) return;
    const QString name = dialogs_.SaveFileName(QStringLiteral("jornada.csv"));
    if (name.isEmpty()) return;
    rpl::SaveJourneyPhpVms(QFile::encodeName(name).toStdString(), journey_);
}

void TForm1::Note(const std::string& text) {
    SetPanel(2, panelText(2) + QStringLiteral(" — ") + QString::fromStdString(text));
}

void TForm1::SMDBGrid1TitleClick(int column) {
    // During a fill or its sorts the grid only notes the click (and the fill stops reading:
    // the sort reads the rows anew in its order).
    if (SMDBGrid1->filling()) {
        SMDBGrid1->TitleClick(column);
        if (fillStop_) fillStop_->store(true);
        return;
    }
    if (!ADOQuery1_->paged()) {
        SMDBGrid1->TitleClick(column);
        return;
    }
    SMDBGrid1->StartSorts();
    SMDBGrid1->TitleClick(column);
    RunSorts([] {});
}

std::optional<std::int64_t> TForm1::FlightOfRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= ADOQuery1_->rowCount()) return std::nullopt;
    const auto at = static_cast<std::size_t>(row);
    const std::string linha(ADOQuery1_->value(at, "linha"));
    if (!linha.empty()) return std::stoll(linha);
    // A timetable row carries no linha: its flight is found by number and origin.
    if (ADOQuery1_->value(at, "voo").empty()) return std::nullopt;
    return rpl::FlightOfTimetableRow(
        store(), std::string(ADOQuery1_->value(at, "voo")),
        std::string(ADOQuery1_->value(at, "dep")), std::string(ADOQuery1_->value(at, "desde")),
        std::string(ADOQuery1_->value(at, "ate")), std::string(ADOQuery1_->value(at, "dias")));
}

std::optional<rpl::FlightCard> TForm1::CardOfRow(int row) {
    const auto flight = FlightOfRow(row);
    if (!flight) return std::nullopt;
    const rpl::TimeView view = View();
    const rpl::CardRequest asked = rpl::CardOfRow(
        *ADOQuery1_, static_cast<std::size_t>(row),
        {view.fuso, view.mode == rpl::TimeMode::Aerodromo, view.date, rpl::CardAnchor::Departure});
    return rpl::BuildFlightCard(store(), *flight, asked, rpl::TodayUtc());
}

void TForm1::OpenRowInSimbrief(int row) {
    if (const auto card = CardOfRow(row))
        dialogs_.OpenUrl(QString::fromStdString(rpl::SimbriefAddress(card->dispatch)));
}

void TForm1::CopyRowRoute(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= ADOQuery1_->rowCount()) return;
    // The whole route where the row names a stored flight, else the route the row shows.
    const auto flight = FlightOfRow(row);
    const auto whole = flight ? rpl::WholeTextsOf(store(), *flight) : std::nullopt;
    const std::string route =
        whole ? whole->rota : std::string(ADOQuery1_->value(static_cast<std::size_t>(row), "rota"));
    QGuiApplication::clipboard()->setText(QString::fromStdString(rpl::RouteLine(route)));
}

void TForm1::SMDBGrid1DblClick(int row) {
    auto card = CardOfRow(row);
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

void TForm1::PreviewReport() {
    if (!form2_) throw rpl::Error("O relatório não está disponível");
    form2_->Preview(this, *this);
}

void TForm1::TimetableBuilt(std::size_t rows) { TabSheet4->ShowBuilt(rows); }

void TForm1::SetReportForm(TForm2* form2) {
    form2_ = form2;
    if (form2 == nullptr) return;
    form2->SetTitle(resultTitle_);
    form2->SetTimeNote(resultTimeNote_);
}

void TForm1::RunGuarded(const std::function<void()>& handler) {
    rpl::app::RunGuarded(dialogs_, handler);
}

bool TForm1::busy() const { return tasks_->running(); }

void TForm1::RunIfIdle(const std::function<void()>& handler) {
    if (tasks_->running()) {
        dialogs_.Message(QString::fromUtf8(kTaskRunningText));
        return;
    }
    RunGuarded(handler);
}

void TForm1::RunLong(QPushButton* button, LongWork work, std::function<void()> done) {
    if (busy()) {
        dialogs_.Message(QString::fromUtf8(kTaskRunningText));
        return;
    }
    button->setEnabled(false);
    const QString panel = panelText(2);
    Cancelar->show();
    tasks_->Start(
        TaskStore(), std::move(work),
        [this](const TaskProgress& p) {
            SetPanel(2, QStringLiteral("%1/%2 %3").arg(p.index).arg(p.count).arg(Text(p.name)));
        },
        [this, button = QPointer<QPushButton>(button), panel,
         done = std::move(done)](std::exception_ptr failure) {
            // The third panel and the button come back however the work ended.
            SetPanel(2, panel);
            Cancelar->hide();
            if (button) button->setEnabled(true);
            RunGuarded([&] {
                if (failure) std::rethrow_exception(failure);
                done();
            });
        });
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
    StatusBar1->setGeometry(1, 393 + dh, 624 + dw, 19);
    // The journey's legs take the foot of the grid's part while there are some.
    const int journey = Jornada->isVisibleTo(this) ? JourneyPanel::kHeight : 0;
    SMDBGrid1->setGeometry(0, 72, 621 + dw, 321 + dh - journey);
    Jornada->setGeometry(0, 393 + dh - JourneyPanel::kHeight, 621 + dw, JourneyPanel::kHeight);
    if (ExpiredLine != nullptr) ExpiredLine->setGeometry(0, 72, width(), 20);
    ShowTimeMode();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The first page's show rule also holds when the window first appears.
    RunGuarded([this] {
        if (currentPage_ != nullptr) currentPage_->Shown();
    });
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (tasks_->running()) {
        if (!dialogs_.Confirm(QString::fromUtf8(kCloseDuringTaskText))) {
            event->ignore();
            return;
        }
        // The work stops at its next statement or line and rolls back; the window waits for it.
        tasks_->CancelAndWait();
    }
    FormClose();
    event->accept();
}

}  // namespace rpl::app
