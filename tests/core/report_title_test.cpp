// The line that names the printed rows on the report's title band.
#include <gtest/gtest.h>

#include "core/output/report_title.h"

namespace rpl {
namespace {

TEST(ReportTitle, NamesTheAerodromeAndTheFiltersThatApply) {
    struct Case {
        TimetableInput input;
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {{"SBSP", "", "", TimetableDay::All}, "", "Aeródromo: SBSP"},
        {{"SBSP", "", "", TimetableDay::All}, "Congonhas", "Aeródromo: SBSP - Congonhas"},
        {{"SBSP", "GLO", "737", TimetableDay::All},
         "",
         "Aeródromo: SBSP   Empresa: GLO   Tipo: 737"},
        // With a day the airline and type are not applied, so they are not named.
        {{"SBGR", "GLO", "737", TimetableDay::Seg}, "", "Aeródromo: SBGR   Dia: SEG"},
        {{"SBGR", "", "", TimetableDay::Dom}, "", "Aeródromo: SBGR   Dia: DOM"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimetableTitle(c.input, c.name), c.title);
}

TEST(ReportTitle, NamesEachSearchByItsPage) {
    struct Case {
        SearchInput input;
        const char* title;
    };
    const Case cases[] = {
        {{SearchKind::Number, "GLO1757"}, "Pesquisa por voo: GLO1757"},
        {{SearchKind::OriginDestination, "SBSP", "SBRJ"},
         "Pesquisa por origem - destino: SBSP - SBRJ"},
        {{SearchKind::Type, "737"}, "Pesquisa por aeronave: 737"},
        {{SearchKind::Route, "UA310"}, "Pesquisa por rota: UA310"},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchTitle(c.input), c.title);
}

}  // namespace
}  // namespace rpl
