// The window under test: TForm1 over a program folder of the test's own, shown and active, with
// every box it opens captured. Helpers to fill the folder and to read the grid.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/result_grid.h"
#include "app/status_bar.h"
#include "support/test_store.h"

namespace rpl::app::testing {

using rpl::testing::Flight;
using rpl::testing::TempDir;

// Windows-1252 bytes of a settings file.
inline const std::string kSettingsFuso5 = "[Dados]\r\nNumero=2\r\nTexto=5\r\nCondi\xE7\xE3o=1\r\n";

void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& file);

// "cs.sss" in `dir` with these flights and, when given, one validity row.
void MakeStore(const std::filesystem::path& dir, const std::vector<Flight>& flights,
               const std::string& validity = "");
// A settings file whose key Texto holds `texto`.
void WriteTexto(const std::filesystem::path& dir, const std::string& texto);

class Window {
  public:
    explicit Window(const std::filesystem::path& dir);
    ~Window();

    TForm1& form() { return *form_; }

    template <class T = QWidget>
    T* Find(const char* name) const {
        T* widget = form_->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    Edit* EditNamed(const char* name) const { return Find<Edit>(name); }

    // Switches to the page by a click on its tab (a hidden tab: as the program would).
    void ShowPage(const char* pageName);
    // The widget holding the window's focus.
    QWidget* Focus() const;
    std::string FocusName() const;

    // Types into an edit (after emptying it) and presses Enter there.
    void Type(const char* editName, const QString& text);
    void Enter(const char* editName, Qt::Key key = Qt::Key_Return,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    std::string Panel(int panel) const;
    bool GridShown() const;
    int Rows() const;
    // The texts shown down the grid column bound to `field`.
    std::vector<std::string> Column(const char* field) const;
    // A click of the left button on the title of the column at `column`.
    void ClickTitle(int column);

    RecordingDialogs dialogs;

  private:
    std::unique_ptr<TForm1> form_;
};

}  // namespace rpl::app::testing
