// The stored edition's validity: the header's start, the latest end of the flights, the second
// panel's text and the word that the data have run out.
#include <gtest/gtest.h>

#include <chrono>

#include "core/planning/edition_validity.h"
#include "support/test_store.h"

namespace rpl {
namespace {

using namespace std::chrono;
using rpl::testing::AddFlight;
using rpl::testing::NewStore;
using rpl::testing::TempDir;

TEST(EditionValidity, TheHeadersStartIsReadInPortugueseMonths) {
    const struct {
        const char* text;
        std::optional<sys_days> day;
    } cases[] = {
        {"25jun.2026", sys_days(2026y / June / 25)},
        {"01JAN2027", sys_days(2027y / January / 1)},
        {" 03fev.2026 ", sys_days(2026y / February / 3)},
        {"17dez.2025", sys_days(2025y / December / 17)},
        {"31fev.2026", std::nullopt},  // no such day
        {"25jun.26", std::nullopt},
        {"25jan.20x6", std::nullopt},
        {"25xyz.2026", std::nullopt},
        {"12/10/17", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadHeaderDate(c.text), c.day);
    }
}

TEST(EditionValidity, TheEndIsTheLatestOfTheFlightsAndTheTextsFollow) {
    const sys_days today = 2026y / July / 5;
    const struct {
        const char* what;
        std::vector<const char*> ates;
        const char* header;
        const char* panel;
        std::optional<std::string> expired;
    } cases[] = {
        {"ended",
         {"290626", "010726", " 300626"},
         "25jun.2026",
         "Válido de 25/06/2026 a 01/07/2026",
         "Dados vencidos em 01/07/2026"},
        {"still valid",
         {"290626", "100726"},
         "25jun.2026",
         "Válido de 25/06/2026 a 10/07/2026",
         std::nullopt},
        {"ends today", {"050726"}, "25jun.2026", "Válido de 25/06/2026 a 05/07/2026", std::nullopt},
        {"an open end keeps it valid",
         {"010726", "UFN"},
         "25jun.2026",
         "Válido de 25/06/2026 a 01/07/2026",
         std::nullopt},
        {"only open ends",
         {"UFN"},
         "25jun.2026",
         "Válido de 25/06/2026 até nova ordem",
         std::nullopt},
        {"an unreadable header",
         {"010726"},
         "12/10/17",
         "Inicio de validade: 12/10/17",
         "Dados vencidos em 01/07/2026"},
        {"no flights", {}, "25jun.2026", "Inicio de validade: 25jun.2026", std::nullopt},
        {"unreadable ends only",
         {"99XX26"},
         "25jun.2026",
         "Inicio de validade: 25jun.2026",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Store store = NewStore(dir / "cs.sss");
        for (const char* ate : c.ates)
            AddFlight(store, {.voo = "GLO1", .desde = "250626", .ate = ate});
        store.Execute("INSERT INTO efetivacao VALUES (?)", {std::string(c.header)});
        const EditionValidity validity = ReadEditionValidity(store);
        EXPECT_EQ(ValidityPanelText(validity, c.header), c.panel);
        EXPECT_EQ(ExpiredText(validity, today), c.expired);
    }
}

}  // namespace
}  // namespace rpl
