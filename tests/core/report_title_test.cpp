// The line that names the printed rows on the report's title band.
#include <gtest/gtest.h>

#include "core/output/report_title.h"

namespace rpl {
namespace {

TEST(ReportTitle, NamesTheAerodromeAndTheFiltersThatApply) {
    struct Case {
        TimetableInput input;
        const char* title;
    };
    const Case cases[] = {
        {{"SBSP", "", "", TimetableDay::All}, "Aeródromo: SBSP - Sao Paulo Congonhas Airport"},
        {{"XXXX", "", "", TimetableDay::All}, "Aeródromo: XXXX"},  // a code the data do not know
        {{"XXXX", "GLO", "737", TimetableDay::All}, "Aeródromo: XXXX   Empresa: GLO   Tipo: 737"},
        // With a day the airline and type are not applied, so they are not named.
        {{"XXXX", "GLO", "737", TimetableDay::Seg}, "Aeródromo: XXXX   Dia: SEG"},
        {{"XXXX", "", "", TimetableDay::Dom}, "Aeródromo: XXXX   Dia: DOM"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimetableTitle(c.input), c.title);
}

TEST(ReportTitle, NamesEachSearchByItsPage) {
    struct Case {
        SearchInput input;
        const char* title;
    };
    const Case cases[] = {
        {{SearchKind::Number, "GLO1757", ""}, "Pesquisa por voo: GLO1757"},
        {{SearchKind::OriginDestination, "SBSP", "SBRJ"},
         "Pesquisa por origem - destino: SBSP - SBRJ"},
        {{SearchKind::Type, "737", ""}, "Pesquisa por aeronave: 737"},
        {{SearchKind::Route, "UA310", ""}, "Pesquisa por rota: UA310"},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchTitle(c.input), c.title);
}

}  // namespace
}  // namespace rpl
