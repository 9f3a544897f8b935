// Hostile text through every edit of the window: typed and pasted into each entry edit, then
// its page's button. The store's rows and schema must be the same afterwards, and Qt must
// never see an exception.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

TEST(HostileInput, NoEditChangesTheStore) {
    Program program;
    Flight glo;
    Flight tam;
    tam.voo = "TAM3000";
    tam.dest = "SBRJ";
    program.CreateStore({glo, tam}, "01/01/26");
    const std::string before = rpl::testing::DumpStore(program.OpenStore());
    TForm1& form = program.Open();

    const QString texts[] = {
        "'",
        "''",
        "\"",
        "%",
        "_",
        "%_%",
        ";",
        "--",
        "'; DROP TABLE cs; --",
        "' OR '1'='1",
        "\\",
        "ção",
        "SB'%",
        QString(QChar(0)) + "X",
        QString(300, 'A'),
        QString(100, '%'),
        QString::fromUtf8("\xF0\x9F\x9B\xAB"),  // an aeroplane outside the Basic Multilingual Plane
    };
    struct Door {
        const char* edit;
        const char* button;
    };
    const Door doors[] = {{"Edit1", "BitBtn4"}, {"Edit2", "BitBtn5"},  {"Edit3", "BitBtn5"},
                          {"Edit4", "BitBtn1"}, {"Edit9", "BitBtn1"},  {"Edit8", "BitBtn1"},
                          {"Edit6", "BitBtn3"}, {"Edit7", "BitBtn11"}, {"Edit10", "BitBtn13"},
                          {"Edit4", "BitBtn9"}};
    int tried = 0;
    for (const Door& door : doors) {
        for (const QString& text : texts) {
            for (bool pasted : {false, true}) {
                SCOPED_TRACE(std::string(door.edit) + (pasted ? " pasted " : " typed ") +
                             text.toStdString());
                auto& edit = Find<QLineEdit>(form, door.edit);
                edit.clear();
                if (pasted) {
                    edit.insert(text);
                } else {
                    // QTest's key table has no control characters: those go as bare key text.
                    edit.setFocus();
                    for (const QChar c : text) {
                        if (c.unicode() < 0x20)
                            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c),
                                                Qt::NoModifier);
                        else
                            Type(edit, QString(c));
                    }
                }
                EXPECT_LE(edit.text().size(), edit.maxLength());
                // The origin and destination search needs both codes to run at all.
                if (std::string(door.edit) == "Edit3")
                    Find<QLineEdit>(form, "Edit2").setText("SBRJ");
                if (std::string(door.edit) == "Edit2")
                    Find<QLineEdit>(form, "Edit3").setText("SBSP");
                // The airline and type filters apply only to a known aerodrome.
                if (std::string(door.edit) == "Edit9" || std::string(door.edit) == "Edit8")
                    Find<QLineEdit>(form, "Edit4").setText("SBSP");
                Find<QPushButton>(form, door.button).click();
                ++tried;
            }
        }
    }
    EXPECT_EQ(tried, 10 * static_cast<int>(std::size(texts)) * 2);
    // Refusals and "not found" are answers, not errors.
    EXPECT_TRUE(program.dialogs.errors.isEmpty())
        << program.dialogs.errors.join(" | ").toStdString();
    // The filtered timetables of SBSP ran, and wrote their flights' hora: nothing else changed.
    EXPECT_GT(program.OpenStore().QueryInt("SELECT count(*) FROM cs WHERE hora IS NOT NULL"), 0);
    EXPECT_EQ(rpl::testing::DumpStore(program.OpenStore()), before);
}

}  // namespace
}  // namespace rpl::app::testing
