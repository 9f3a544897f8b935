#include "window.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <iterator>

#include "core/settings/settings.h"

namespace rpl::app::testing {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void MakeStore(const std::filesystem::path& dir, const std::vector<Flight>& flights,
               const std::string& validity) {
    rpl::Store store = rpl::testing::NewStore(dir / rpl::Store::kFileName);
    for (const Flight& flight : flights) rpl::testing::AddFlight(store, flight);
    if (!validity.empty())
        store.Execute("INSERT INTO efetivacao (efetivacao) VALUES (?)", {validity});
}

void WriteTexto(const std::filesystem::path& dir, const std::string& texto) {
    WriteBytes(dir / rpl::kSettingsFileName, "[Dados]\r\nTexto=" + texto + "\r\n");
}

Window::Window(const std::filesystem::path& dir)
    : form_(std::make_unique<TForm1>(dir, kDefaultServer, dialogs)) {
    form_->show();
    form_->activateWindow();
    if (!QTest::qWaitForWindowActive(form_.get())) ADD_FAILURE() << "the window did not activate";
}

Window::~Window() = default;

void Window::ShowPage(const char* pageName) {
    QTabWidget* tabs = form_->PageControl1;
    const int index = tabs->indexOf(Find(pageName));
    if (!tabs->isTabVisible(index)) {
        tabs->setCurrentIndex(index);
        return;
    }
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    EXPECT_EQ(tabs->currentIndex(), index) << pageName;
}

QWidget* Window::Focus() const { return form_->focusWidget(); }

std::string Window::FocusName() const {
    QWidget* focus = Focus();
    return focus ? focus->objectName().toStdString() : std::string("(none)");
}

void Window::Type(const char* editName, const QString& text) {
    Edit* edit = EditNamed(editName);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

void Window::Enter(const char* editName, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(EditNamed(editName), key, modifiers);
}

std::string Window::Panel(int panel) const {
    return form_->StatusBar1->PanelText(panel).toStdString();
}

bool Window::GridShown() const { return form_->SMDBGrid1->isVisible(); }

int Window::Rows() const { return form_->SMDBGrid1->model()->rowCount(); }

std::vector<std::string> Window::Column(const char* field) const {
    ResultGrid* grid = form_->SMDBGrid1;
    const int column = grid->ColumnOf(QString::fromLatin1(field));
    EXPECT_GE(column, 0) << "no column shows " << field;
    std::vector<std::string> texts;
    if (column < 0) return texts;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        texts.push_back(grid->model()->index(row, column).data().toString().toStdString());
    return texts;
}

void Window::ClickTitle(int column) {
    QHeaderView* titles = form_->SMDBGrid1->horizontalHeader();
    const QPoint at(titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
                    titles->height() / 2);
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace rpl::app::testing
