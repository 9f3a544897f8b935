// The printed timetable of the busiest aerodrome of a published carrier file: every text of every
// page inside its box, no two touching. Built only when the folder of published files is there
// (RPL_REAL_DIR).
#include <gtest/gtest.h>

#include <QtGui/QPdfWriter>

#include <filesystem>
#include <iostream>
#include <string>

#include "core/acquisition/carrier_file.h"
#include "core/queries/timetable.h"
#include "core/store/store.h"
#include "report/timetable_report.h"
#include "support/test_store.h"

namespace rpl::report {
namespace {

using rpl::testing::NewStore;
using rpl::testing::TempDir;

// Slack for comparing sums of doubles, so edges that meet exactly do not count as overlapping.
constexpr double kTolerance = 1e-6;

template <class Items>
double NextLeft(const Items& items, double left) {
    // With no field further right, the band's own edge is the limit.
    double next = kBandWidth;
    for (const auto& item : items)
        if (item.left > left + kTolerance) next = std::min(next, item.left);
    return next;
}

TEST(BusiestTimetable, NoTwoFieldsOverlapOnAnyPage) {
    const auto file = std::filesystem::path(RPL_REAL_DIR) / "Cia_GLO_CS_2026-06-25.txt";
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    TempDir dir;
    Store store = NewStore(dir / "cs.sss");
    ImportCarrierFile(store, file, GuardMode::kUnguarded);
    // UNION ALL keeps duplicates, so each flight counts once at each end; UNION would leave every
    // code with a count of one. Ties go to the first code in alphabetical order, which keeps the
    // choice stable.
    const std::string busiest = store.QueryText(
        "SELECT code FROM (SELECT dep AS code FROM cs UNION ALL SELECT dest FROM cs) "
        "GROUP BY code ORDER BY count(*) DESC, code LIMIT 1");
    FillHora(store, busiest);
    const ResultSet rows =
        RunTimetable(store, TimetableInput{busiest, "", "", TimetableDay::All}, 3);
    // A small result would fill too few pages to mean much.
    ASSERT_GT(rows.rowCount(), 500u) << busiest;

    QPdfWriter pdf(QString::fromStdString((dir / "busiest.pdf").string()));
    TimetableReport::SetUpPage(pdf);
    // The report is given a pointer to rows, which therefore has to outlive it.
    const TimetableReport report(&rows);
    const auto pages = report.Paginate(pdf);
    std::size_t fields = 0, narrowed = 0, grown = 0;
    for (const auto& page : pages) {
        for (const auto& band : page.bands) grown += band.height > kDetailBandHeight + kTolerance;
        for (const PlacedText& t : report.Texts(pdf, page)) {
            // Only texts set at 8 points are measured against the detail fields; texts of other
            // sizes are skipped.
            if (t.points != 8.0) continue;
            SCOPED_TRACE("'" + t.text + "' at " + std::to_string(t.left));
            ++fields;
            narrowed += t.narrow < 1.0;
            for (double w : t.lineWidths) EXPECT_LE(w, t.width + kTolerance);
            // The full box, not just the drawn text, must end a gap short of the next field's left
            // edge.
            EXPECT_LE(t.left + t.width + kFieldGap, NextLeft(DetailFields(), t.left) + kTolerance);
            // Narrowing may take at most a tenth of the width.
            EXPECT_GE(t.narrow, 0.9);
        }
    }
    // The published codes, types and numbers all fit one line: no band grows.
    EXPECT_EQ(grown, 0u);
    EXPECT_GT(narrowed, 0u) << "B38M/M and the wide codes are drawn a little narrower";
    // More than nine texts per row on average, so the checks above cannot pass on nearly empty
    // pages.
    EXPECT_GT(fields, rows.rowCount() * 9);
    ASSERT_TRUE(report.Print(pdf));
    std::cout << busiest << ": " << rows.rowCount() << " rows, " << pages.size() << " pages, "
              << narrowed << " of " << fields << " fields narrowed\n";
}

}  // namespace
}  // namespace rpl::report
