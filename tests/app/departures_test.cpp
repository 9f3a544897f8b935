// "Partidas" on the timetable page: the flights leaving the aerodrome in the next three hours.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <chrono>

#include "app/result_grid.h"
#include "app/support/window.h"
#include "core/queries/timetable.h"

namespace rpl::app::testing {
namespace {

using namespace std::chrono;

// A UTC time of day some minutes from now, and DDMMYY dates around today.
std::string InMinutes(int m) {
    // Subtracting the start of the day leaves only the time of day, so a sum past midnight wraps:
    // 23:50 plus 30 minutes gives 00:20.
    const auto t = floor<minutes>(system_clock::now()) + minutes(m);
    const auto of = t - floor<days>(t);
    // The minutes are counted from midnight, hence the remainder: 09:05 is 545 minutes, and 545 %
    // 60 is 5.
    return fmt::format("{:02d}:{:02d}", duration_cast<hours>(of).count(),
                       duration_cast<minutes>(of).count() % 60);
}
std::string Ddmmyy(int daysFromToday) {
    // The shift is made on a count of days before it becomes a date, so month and year ends carry
    // over.
    const year_month_day d{floor<days>(system_clock::now()) + days(daysFromToday)};
    return fmt::format("{:02d}{:02d}{:02d}", static_cast<unsigned>(d.day()),
                       static_cast<unsigned>(d.month()), static_cast<int>(d.year()) % 100);
}

TEST(Departures, PartidasShowsTheNextThreeHoursOfTheAerodrome) {
    Program program;
    // Valid on all seven days from two days ago to two days ahead, so only the time and the
    // aerodrome decide which flights show.
    const auto daily = [](const char* voo, const char* dep, int minutesAhead) {
        return Flight{.voo = voo,
                      .dep = dep,
                      .eobt = InMinutes(minutesAhead),
                      .dias = "1234567",
                      .desde = Ddmmyy(-2),
                      .ate = Ddmmyy(2)};
    };
    // Stored out of time order; GLO3 lies past the 180 minutes and GLO4 is in time but leaves from
    // SBRJ.
    program.CreateStore({daily("GLO2", "SBGR", 150), daily("GLO1", "SBGR", 30),
                         daily("GLO3", "SBGR", 240), daily("GLO4", "SBRJ", 30)});
    TForm1& form = program.Open();
    form.PageControl1->setCurrentIndex(2);
    auto& partidas = Find<QToolButton>(form, "Partidas");

    // Edit4 is still empty here, so the click gives a message.
    partidas.click();
    EXPECT_EQ(program.dialogs.messages, QStringList{rpl::kNoAerodromeText});
    program.dialogs.messages.clear();

    Type(Find<QLineEdit>(form, "Edit4"), "sbgr");
    partidas.click();
    EXPECT_EQ(Column(form, "voo"), (QStringList{"GLO1", "GLO2"})) << "in order, 4 h out left out";
    EXPECT_EQ(Titles(form).front(), "data");
    EXPECT_TRUE(form.SMDBGrid1->isVisible());
    EXPECT_EQ(form.panelText(2), "Número de vôos encontrados: 2");
    EXPECT_FALSE(Find<QPushButton>(form, "BitBtn2").isEnabled()) << "no timetable to print";
    EXPECT_TRUE(program.dialogs.messages.isEmpty());
}

}  // namespace
}  // namespace rpl::app::testing
