#include "app/Unit1.h"

#include <QCloseEvent>
#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include "app/banner.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/pages/draw_page.h"
#include "app/pages/maintenance_page.h"
#include "app/pages/number_page.h"
#include "app/pages/origin_destination_page.h"
#include "app/pages/route_page.h"
#include "app/pages/timetable_page.h"
#include "app/pages/totals_page.h"
#include "app/pages/transfer_page.h"
#include "app/pages/type_page.h"
#include "app/result_grid.h"
#include "app/status_bar.h"
#include "core/error.h"
#include "core/settings/settings.h"

namespace rpl::app {
namespace {

constexpr int kClientWidth = 622;
constexpr int kClientHeight = 413;
constexpr int kOuterWidth = 630;
constexpr int kOuterHeight = 447;
constexpr int kPagesHeight = 70;
constexpr int kGridTop = 72;

// Runs its action when the scope ends, by return or by exception.
template <class F>
class Finally {
  public:
    explicit Finally(F action) : action_(std::move(action)) {}
    ~Finally() { action_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

  private:
    F action_;
};

QFont WindowFont() {
    // The design's face; machines without it get the nearest sans serif of the same build.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
                                QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

}  // namespace

TForm1::TForm1(std::filesystem::path programDir, std::string server, Dialogs& dialogs,
               QWidget* parent)
    : QWidget(parent),
      programDir_(std::move(programDir)),
      server_(std::move(server)),
      dialogs_(dialogs) {
    BuildWindow();
    Guard([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::BuildWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(WindowFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    resize(kClientWidth, kClientHeight);
    if (QScreen* desktop = screen()) {
        const QRect area = desktop->availableGeometry();
        move(area.x() + (area.width() - kOuterWidth) / 2,
             area.y() + (area.height() - kOuterHeight) / 2);
    }

    Image1 = new Banner(this);
    Image1->setGeometry(4, kGridTop, 614, 321);

    StatusBar1 = new StatusBar(this);
    StatusBar1->setGeometry(1, 393, 624, 19);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(0, 0, kClientWidth, kPagesHeight);
    PageControl1->setUsesScrollButtons(false);
    // Tabs as low as the design's, so the controls of a page fit in the 70 pixels.
    // A click on a tab takes the focus, so a page that moves no focus keeps it there rather
    // than on one of its edits.
    PageControl1->tabBar()->setFocusPolicy(Qt::StrongFocus);
    PageControl1->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 19px; }"));
    TabSheet1 = new NumberPage(*this);
    TabSheet2 = new OriginDestinationPage(*this);
    TabSheet4 = new TimetablePage(*this);
    TabSheet5 = new TypePage(*this);
    TabSheet6 = new RoutePage(*this);
    TabSheet3 = new MaintenancePage(*this);
    TabSheet7 = new DrawPage(*this);
    TabSheet8 = new TransferPage(*this);
    TabSheet9 = new TotalsPage(*this);
    PageControl1->addTab(TabSheet1, QStringLiteral("por Voo"));
    PageControl1->addTab(TabSheet2, QStringLiteral("por Origem - Destino"));
    PageControl1->addTab(TabSheet4, QStringLiteral("Time Table "));
    PageControl1->addTab(TabSheet5, QStringLiteral("por Aeronave"));
    PageControl1->addTab(TabSheet6, QStringLiteral("por Rota"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Manutenção"));
    PageControl1->addTab(TabSheet7, QStringLiteral("Sorteio de Voo"));
    PageControl1->addTab(TabSheet8, QStringLiteral("TabSheet8"));
    PageControl1->addTab(TabSheet9, QStringLiteral("TabSheet9"));
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet8), false);
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet9), false);
    PageControl1->setCurrentIndex(0);
    currentPage_ = TabSheet1;

    SMDBGrid1 = new ResultGrid(query_, this);
    SMDBGrid1->setGeometry(0, kGridTop, 621, 321);
    SMDBGrid1->hide();

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 264, 577, 89);
    Memo1->hide();

    SMDBGrid2 = new QTableView(this);
    SMDBGrid2->setObjectName(QStringLiteral("SMDBGrid2"));
    SMDBGrid2->setGeometry(-8, kGridTop, 633, 281);
    SMDBGrid2->hide();

    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { Guard([&] { PageControl1Change(index); }); });
    connect(SMDBGrid1, &ResultGrid::TitleClicked, this,
            [this](int column) { Guard([&] { SMDBGrid1->SMDBGrid1TitleClick(column); }); });
}

std::filesystem::path TForm1::SettingsPath() const { return programDir_ / kSettingsFileName; }

void TForm1::FormCreate() {
    // The file that is checked is the file that is opened; the window never creates it.
    const std::filesystem::path path = programDir_ / rpl::Store::kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        storeError_ = "Arquivo de dados não encontrado: " + path.string();
        dialogs_.Message("ERRO - Arquivo de dados não encontrado");
        return;
    }
    try {
        store_.emplace(rpl::Store::Open(path));
    } catch (const std::exception& e) {
        storeError_ = e.what();
        throw;
    }
    StatusBar1->SetPanelText(0, rpl::FlightCountText(rpl::CountFlights(*store_)));
    StatusBar1->SetPanelText(1, rpl::ValidityText(rpl::StoredValidity(*store_)));

    int numero = 0;
    std::string texto;
    bool condicao = false;
    rpl::LoadSettings(SettingsPath(), numero, texto, condicao);
    TabSheet3->Edit5->SetTextUnchanged(QString::fromStdString(texto));
    fuso_ = rpl::StrToInt(texto.empty() ? "0" : texto);
}

void TForm1::FormClose() {
    // Settings are written only when the focus leaves Edit5, never on closing.
    store_.reset();
    storeError_ = "Arquivo de dados fechado";
}

rpl::Store& TForm1::RequireStore() {
    if (!store_) throw rpl::Error(storeError_);
    return *store_;
}

void TForm1::SetADOQuery1(rpl::ResultSet rows) { SMDBGrid1->Replace(std::move(rows)); }

void TForm1::ShowResultCount() {
    if (!query_.empty()) {
        SMDBGrid1->show();
        StatusBar1->SetPanelText(2, rpl::FoundText(query_.rowCount()));
    } else {
        SMDBGrid1->hide();
        StatusBar1->SetPanelText(2, rpl::kNoResultsText);
    }
}

void TForm1::Search(const rpl::SearchInput& input, const SearchControls& controls) {
    if (auto refusal = rpl::CheckSearch(input)) {
        dialogs_.Message(refusal->message);
        QLineEdit* focus = refusal->focus == rpl::InputField::Second && controls.second
                               ? controls.second
                               : controls.first;
        if (focus) focus->setFocus();
        return;
    }
    controls.button->setEnabled(false);
    // Enabled again also after an engine error, so the page stays usable.
    const Finally enable([&] { controls.button->setEnabled(true); });
    if (controls.label) controls.label->setText(controls.labelText);
    SetADOQuery1({});
    SetADOQuery1(rpl::RunSearch(RequireStore(), input, fuso_));
    SMDBGrid1->Bind(rpl::FlightLayout());
    ShowResultCount();
}

void TForm1::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        try {
            dialogs_.Error(e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            dialogs_.Error("Erro inesperado");
        } catch (...) {
        }
    }
}

std::function<void()> TForm1::Guarded(std::function<void()> handler) {
    return [this, handler = std::move(handler)] { Guard(handler); };
}

void TForm1::PageControl1Change(int index) {
    QWidget* page = PageControl1->widget(index);
    QWidget* left = currentPage_;
    currentPage_ = page;
    if (left == TabSheet9 && page != TabSheet9) TabSheet9->TabSheet9Hide();
    if (page == TabSheet1)
        TabSheet1->TabSheet1Show();
    else if (page == TabSheet2)
        TabSheet2->TabSheet2Show();
    else if (page == TabSheet4)
        TabSheet4->TabSheet4Show();
    else if (page == TabSheet5)
        TabSheet5->TabSheet5Show();
    else if (page == TabSheet6)
        TabSheet6->TabSheet6Show();
    else if (page == TabSheet3)
        TabSheet3->TabSheet3Show();
    else if (page == TabSheet9 && left != TabSheet9)
        TabSheet9->TabSheet9Enter();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The first page gets its show too when the window first appears.
    currentPage_ = nullptr;
    Guard([this] { PageControl1Change(PageControl1->currentIndex()); });
}

void TForm1::closeEvent(QCloseEvent* event) {
    Guard([this] { FormClose(); });
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Held edges: the pages to the left, top and right; the grid to all four; the status bar to
    // the left, right and bottom.
    const int w = width();
    const int h = height();
    PageControl1->setGeometry(0, 0, w, kPagesHeight);
    SMDBGrid1->setGeometry(0, kGridTop, w - (kClientWidth - 621), h - (kClientHeight - 321));
    StatusBar1->setGeometry(1, h - (kClientHeight - 393), w + (624 - kClientWidth), 19);
}

}  // namespace rpl::app
