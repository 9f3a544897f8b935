/*
 * Checks how a result set of flights becomes the pages of a timetable, first as a computed layout
 * and then as a written PDF. Paginate splits the rows into bands measured in millimetres, Texts
 * turns one of those pages into placed strings, and Print paints the whole report. Sizes depend on
 * font metrics, so the tests set a device up with SetUpPage before measuring and hand the same
 * device to Paginate and Texts. The fixture shares one such writer among its helpers; a test that
 * reads that writer's file back destroys the writer first, and the helpers cannot be used after
 * that.
 */
#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPdfWriter>
#include <QtPrintSupport/QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/error.h"
#include "report/faces.h"
#include "report/pdf_file.h"
#include "report/timetable_report.h"
#include "support/file_size_limit.h"
#include "support/report_rows.h"
#include "support/test_store.h"

namespace rpl::report {
namespace {

using rpl::testing::PdfPageCount;
using rpl::testing::PlainTimetable;
using rpl::testing::ReadFile;
using rpl::testing::TempDir;
using rpl::testing::TimetableColumns;
using rpl::testing::WithCell;

// In millimetres wherever positions and heights are compared: it absorbs floating-point rounding
// from adding up band heights, and is far too small to hide a misplaced field.
constexpr double kTolerance = 1e-6;

// Members are built in order of declaration and destroyed in reverse, so `dir` must stay above
// `writer`: the writer's file name is made from it, and the writer closes its file before the
// folder object goes.
class Report : public ::testing::Test {
  protected:
    TempDir dir;
    std::unique_ptr<QPdfWriter> writer = NewWriter("report.pdf");

    std::unique_ptr<QPdfWriter> NewWriter(const std::string& name) {
        // Each writer gets its page layout here, before anything is measured on it. A second
        // writer made with the same name writes over the first one's file.
        auto w = std::make_unique<QPdfWriter>(QString::fromStdString((dir / name).string()));
        TimetableReport::SetUpPage(*w);
        return w;
    }
    // Millimetres from one line of the 8 point detail font to the next, on the PDF.
    double DetailPitch() const {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(8);
        // The metrics are in the device's own units, so the spacing is divided by the units in a
        // millimetre. At 1200 dpi, for example, that is 1200 / 25.4 = 47.24. Heights use the
        // vertical dpi; the width checks further down use the horizontal one.
        return QFontMetricsF(font, writer.get()).lineSpacing() / (writer->logicalDpiY() / 25.4);
    }
    std::vector<std::size_t> BandCounts(const TimetableReport& report) {
        std::vector<std::size_t> counts;
        // Only the shape of the pages is kept: 56 plain rows give {55, 1}. A result without rows
        // still gives {1}, because its blank band is counted too.
        for (const auto& page : report.Paginate(*writer)) counts.push_back(page.bands.size());
        return counts;
    }
    // The texts of the bands of `page` that stand at `left`, in order.
    std::vector<PlacedText> FieldTexts(const TimetableReport& report, std::size_t page,
                                       double left) {
        const auto pages = report.Paginate(*writer);
        std::vector<PlacedText> out;
        // The point size is needed beside the position, since some headings stand at the same left
        // as their field: ROTA and the route are both at 52.92. Headings are 10 point and fields
        // 8, so the headings drop out.
        for (const auto& t : report.Texts(*writer, pages.at(page)))
            if (std::abs(t.left - left) < kTolerance && t.points == 8.0) out.push_back(t);
        return out;
    }
};

TEST_F(Report, PlainRowsFillPagesUnderTheTitleBandThenWholePages) {
    struct Case {
        std::size_t rows;
        std::vector<std::size_t> bands;  // per page
    };
    // The first page holds 55 plain bands under the title band and a later one 65. The cases sit
    // on both sides of each page's end: 120 rows fill two pages exactly, 121 put one row on a
    // third, and 186 = 55 + 65 + 65 + 1.
    const Case cases[] = {
        {0, {1}},  // one blank band under the title
        {1, {1}},        {55, {55}},         {56, {55, 1}},
        {120, {55, 65}}, {121, {55, 65, 1}}, {186, {55, 65, 65, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        const ResultSet rows = PlainTimetable(c.rows);
        const TimetableReport report(&rows);
        EXPECT_EQ(BandCounts(report), c.bands);

        const auto pages = report.Paginate(*writer);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            EXPECT_EQ(pages[p].titleBand, p == 0) << "page " << p;
            // `top` follows the place where the next band must begin. Only the first page starts
            // below the title band; adding up the heights then shows that bands neither overlap
            // nor leave a gap.
            double top = p == 0 ? kTitleBandHeight : 0.0;
            for (const auto& band : pages[p].bands) {
                EXPECT_NEAR(band.top, top, kTolerance);
                EXPECT_NEAR(band.height, kDetailBandHeight, kTolerance) << "row " << band.row;
                top += band.height;
            }
            // After the loop `top` is the lower edge of the last band, which must still be on the
            // printable part of the page.
            EXPECT_LE(top, kPrintableHeight + kTolerance);
        }

        auto pdf = NewWriter("plain.pdf");
        ASSERT_TRUE(report.Print(*pdf));
        // Destroying the writer closes its file, so that the page count reads the complete PDF.
        pdf.reset();
        EXPECT_EQ(PdfPageCount(dir / "plain.pdf"), static_cast<int>(c.bands.size()));
    }
}

TEST_F(Report, OneLineOfTheDetailFontFitsTheBand) {
    // An 8 point em is 8 * 25.4 / 72 = 2.82 mm, so a pitch under 2 mm would mean wrong units or a
    // font that was not found. The upper bound is what lets a plain row keep the standard band
    // height.
    EXPECT_GT(DetailPitch(), 2.0);
    EXPECT_LT(DetailPitch(), kDetailBandHeight);
}

TEST_F(Report, RowsPrintInTheResultsCurrentOrder) {
    ResultSet rows = PlainTimetable(3);
    // The plain flights are numbered upwards from GLO1000, so a descending sort must turn them
    // round: GLO1002 comes first and GLO1000 last.
    rows.setSortText("voo DESC");
    const TimetableReport report(&rows);
    const auto voos = FieldTexts(report, 0, 11.11);
    ASSERT_EQ(voos.size(), 3u);
    EXPECT_EQ(voos[0].text, "GLO1002");
    EXPECT_EQ(voos[2].text, "GLO1000");
}

TEST_F(Report, TitleBandHoldsTheRuleAndTheHeadingsAtTheirPlaces) {
    const ResultSet rows = PlainTimetable(1);
    const TimetableReport report(&rows);
    const auto pages = report.Paginate(*writer);
    const auto texts = report.Texts(*writer, pages.at(0));
    struct Case {
        const char* text;
        double left;
        double top;
    };
    // The two string pieces of the first entry are joined by the compiler into one rule. With the
    // ten headings that makes eleven texts, in 10 point, with places in millimetres from the top
    // left of the page's content.
    const Case cases[] = {
        {"____________________________________________________________________________________"
         "________________",
         1.06, 28.84},
        {"HORA", 0.79, 33.87},
        {"VOO", 11.64, 33.87},
        {"DEP", 23.28, 33.87},
        {"DEST", 33.87, 33.87},
        {"TIPO", 44.45, 33.87},
        {"ROTA", 52.92, 33.87},
        {"VELO", 124.88, 33.87},
        {"FL", 141.82, 33.87},
        {"FREQ", 156.63, 33.87},
        {"EET", 175.68, 33.87},
    };
    for (const auto& c : cases) {
        const auto it = std::find_if(texts.begin(), texts.end(),
                                     [&](const PlacedText& t) { return t.text == c.text; });
        ASSERT_NE(it, texts.end()) << c.text;
        EXPECT_NEAR(it->left, c.left, kTolerance) << c.text;
        EXPECT_NEAR(it->top, c.top, kTolerance) << c.text;
        EXPECT_EQ(it->points, 10.0) << c.text;
    }
    // The second page has no title band and no headings.
    const ResultSet many = PlainTimetable(60);
    // 60 rows leave 5 for the second page. Finding only 8 point texts there shows that neither the
    // rule nor a heading was repeated.
    const TimetableReport longer(&many);
    const auto second = longer.Texts(*writer, longer.Paginate(*writer).at(1));
    for (const auto& t : second) EXPECT_EQ(t.points, 8.0) << t.text;
}

TEST_F(Report, FieldsFindTheirColumnsByNameWithoutRegardToCase) {
    struct Field {
        double left;
        const char* text;  // of row 0
    };
    // The lefts are those of the fields, not of the headings: voo prints at 11.11 while its
    // heading VOO stands at 11.64.
    const Field fields[] = {
        {0.00, "00:00"},   {11.11, "GLO1000"}, {24.08, "SBCT"},
        {34.13, "SBSP"},   {42.33, "B738/M"},  {52.92, "DCT NAXOP UZ45 VUKIK DCT"},
        {124.88, "N0448"}, {142.61, "300"},    {156.63, "1234567"},
        {175.68, "01:10"},
    };
    std::vector<std::string> upper;
    for (auto c : TimetableColumns()) {
        // toupper is only defined for values of unsigned char (and EOF), hence the inner cast. `c`
        // is a copy, so the original column names stay in lower or mixed case for the first pass
        // of the loop below.
        for (auto& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        upper.push_back(c);
    }
    for (const auto& columns : {TimetableColumns(), upper}) {
        SCOPED_TRACE(columns.front());
        const ResultSet rows = PlainTimetable(1, columns);
        const TimetableReport report(&rows);
        for (const auto& f : fields) {
            const auto texts = FieldTexts(report, 0, f.left);
            // Exactly one text is asked for: none would mean that the column was not found under
            // this spelling, and two that another field landed on the same place.
            ASSERT_EQ(texts.size(), 1u) << f.left;
            EXPECT_EQ(texts[0].text, f.text) << f.left;
            EXPECT_NEAR(texts[0].top, kTitleBandHeight, kTolerance) << f.left;
            EXPECT_EQ(texts[0].lines, 1) << f.left;
        }
    }
}

TEST_F(Report, MissingColumnPrintsNothing) {
    // A flight search result has no horario: the HORA column stays empty.
    std::vector<std::string> columns = TimetableColumns();
    // Drops the first column, the time, and adds one the report has no field for. The other fields
    // must still find their data although their positions in the result have all moved by one.
    columns.erase(columns.begin());
    columns.push_back("chegada");
    const ResultSet rows = PlainTimetable(2, columns);
    const TimetableReport report(&rows);
    EXPECT_TRUE(FieldTexts(report, 0, 0.00).empty());
    EXPECT_EQ(FieldTexts(report, 0, 11.11).size(), 2u);
    EXPECT_EQ(BandCounts(report), std::vector<std::size_t>{2});

    // With no columns and no rows the report still makes its one page, and its texts are the rule
    // plus ten headings.
    const ResultSet none;  // no columns at all
    const TimetableReport blank(&none);
    const auto pages = blank.Paginate(*writer);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(blank.Texts(*writer, pages[0]).size(), 11u) << "only the rule and the headings";
}

TEST_F(Report, ResultWithoutRowsPrintsOnePageWithTheTitleBand) {
    const ResultSet rows = PlainTimetable(0);
    const TimetableReport report(&rows);
    const auto pages = report.Paginate(*writer);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].titleBand);
    ASSERT_EQ(pages[0].bands.size(), 1u);
    // The blank band carries a marker instead of a row number, so code that goes over the bands
    // must test for kBlankRow before it uses `row` as an index.
    EXPECT_EQ(pages[0].bands[0].row, TimetableReport::kBlankRow);
    for (const auto& t : report.Texts(*writer, pages[0])) EXPECT_EQ(t.points, 10.0) << t.text;
    ASSERT_TRUE(report.Print(*writer));
    writer.reset();
    EXPECT_EQ(PdfPageCount(dir / "report.pdf"), 1);
}

TEST_F(Report, GrowingFieldsPushTheBandTallerAndTheOthersKeepTheirBox) {
    struct Case {
        const char* column;
        std::string text;
        bool grows;
    };
    // The changed cell is in the middle row, so that the bands before and after it show that the
    // growth stays in its own row. Fields that do not grow get texts that are too long as well:
    // the band must keep its height and the field show one line.
    const Case cases[] = {
        {"voo", "GLO1001 GLO1002 GLO1003", true},
        {"dep", "SBCT SBSP SBRJ", true},
        {"dest", "SBCT SBSP SBRJ", true},
        {"tipo", "B738/M A320/M E195/M", true},
        {"voo", "GLO1001GLO1002GLO1003", true},  // no blank: breaks inside the word
        {"rota", std::string(150, 'X') + " DCT NAXOP UZ45 VUKIK DCT DCT NAXOP UZ45", false},
        {"Horario", "00:00 00:01 00:02 00:03", false},
        {"vel", "N0448 N0448 N0448 N0448", false},
        {"eet", "01:10 01:10 01:10", false},
    };
    const ResultSet plain = PlainTimetable(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.text + "'");
        const ResultSet rows = WithCell(plain, 1, c.column, c.text);
        const TimetableReport report(&rows);
        const auto pages = report.Paginate(*writer);
        ASSERT_EQ(pages.size(), 1u);
        const auto& bands = pages[0].bands;
        ASSERT_EQ(bands.size(), 3u);
        EXPECT_NEAR(bands[0].height, kDetailBandHeight, kTolerance);
        EXPECT_NEAR(bands[2].height, kDetailBandHeight, kTolerance);
        EXPECT_NEAR(bands[2].top, bands[1].top + bands[1].height, kTolerance)
            << "the next band follows the grown one";

        const auto texts = report.Texts(*writer, pages[0]);
        // A placed text keeps the whole cell in `text`, even when only part of it is painted, so
        // the full string finds the cut fields too.
        const auto it = std::find_if(texts.begin(), texts.end(),
                                     [&](const PlacedText& t) { return t.text == c.text; });
        ASSERT_NE(it, texts.end());
        EXPECT_NEAR(it->top, bands[1].top, kTolerance);
        if (c.grows) {
            EXPECT_GE(it->lines, 2);
            EXPECT_GT(bands[1].height, kDetailBandHeight);
            // The band is exactly as tall as the lines of its field.
            EXPECT_NEAR(it->height, bands[1].height, kTolerance);
            // Two lines make a band of twice the pitch, three lines one of three times. The height
            // comes from the font's line spacing and not from whole multiples of
            // kDetailBandHeight.
            EXPECT_NEAR(bands[1].height, it->lines * DetailPitch(), kTolerance);
        } else {
            EXPECT_NEAR(bands[1].height, kDetailBandHeight, kTolerance);
            EXPECT_EQ(it->lines, 1) << "only what fits its box whole";
            EXPECT_LE(it->height, kDetailBandHeight + kTolerance);
        }
    }
}

TEST_F(Report, GrownBandsLeaveRoomForFewerBandsOnThePage) {
    const ResultSet rows =
        WithCell(PlainTimetable(121), 0, "voo", "GLO1001 GLO1002 GLO1003 GLO1004");
    const TimetableReport report(&rows);
    const auto pages = report.Paginate(*writer);
    ASSERT_GE(pages.size(), 2u);
    const double grown = pages[0].bands[0].height;
    ASSERT_GT(grown, 2 * kDetailBandHeight);
    // One grown band, then as many plain ones as fit whole in what is left. A 56th plain band does
    // not fit on this page, so with a first band over two heights tall the division gives less
    // than 54, the floor at most 53, and the page at most 54 bands.
    const auto expected =
        1 + static_cast<std::size_t>(
                std::floor((kPrintableHeight - kTitleBandHeight - grown) / kDetailBandHeight));
    EXPECT_EQ(pages[0].bands.size(), expected);
    EXPECT_LT(pages[0].bands.size(), 55u);
    // Rows count from 0, so a first page of `expected` bands ends with row `expected` - 1 and none
    // is skipped or printed twice.
    EXPECT_EQ(pages[1].bands.front().row, expected) << "the rows go on where page 1 ended";
    EXPECT_NEAR(pages[1].bands.front().top, 0.0, kTolerance);
}

// Where the next field or heading to the right of `left` begins; the band's end when none does.
template <class Items>
double NextLeft(const Items& items, double left) {
    // The items need not be sorted, as the smallest left further right wins. The tolerance keeps
    // an item from being its own neighbour: for the heading at 33.87 the answer is 44.45, where
    // TIPO stands.
    double next = kBandWidth;
    for (const auto& item : items)
        if (item.left > left + kTolerance) next = std::min(next, item.left);
    return next;
}

// Every text of every page: each painted line fits its box, and the box ends short of the next
// field or heading, so no two texts touch.
void ExpectNoTextOverPage(const TimetableReport& report, const QPaintDevice& device) {
    for (const auto& page : report.Paginate(device)) {
        for (const PlacedText& t : report.Texts(device, page)) {
            SCOPED_TRACE("'" + t.text + "' at " + std::to_string(t.left));
            // A failed ASSERT leaves only this helper, not the test that called it. It is here
            // because the loop over the widths below would pass without checking anything if the
            // list were empty.
            ASSERT_FALSE(t.lineWidths.empty());
            for (double w : t.lineWidths) EXPECT_LE(w, t.width + kTolerance);
            const bool rule = t.text.find_first_not_of('_') == std::string::npos;
            if (rule || t.bold) continue;  // the rule and the title span the band
            if (t.top < 28.0) continue;    // the time note, on the banner
            // Headings and fields have different lefts (DEP at 23.28, its field at 24.08), so each
            // text is measured against neighbours of its own kind, told apart by point size.
            const double next =
                t.points == 10.0 ? NextLeft(Headings(), t.left) : NextLeft(DetailFields(), t.left);
            EXPECT_LE(t.left + t.width + kFieldGap, next + kTolerance);
        }
    }
}

TEST(ReportFace, IsArialOrATwinWithArialsWidths) {
    const QFont font = ReportFont(8);
    // QFontInfo names the face the system really chose, whereas the QFont itself would only give
    // back the name that was asked for.
    const QString family = QFontInfo(font).family();
    EXPECT_TRUE(QStringList({"Arial", "Liberation Sans", "Arimo", "Nimbus Sans", "Helvetica"})
                    .contains(family))
        << family.toStdString();
    // Arial's advance widths: S, B and P are 0.667 em; "SBSP" at 8 point is 7.53 mm. A wider
    // stand-in (DejaVu Sans gives 8.4 mm) pushes the codes into the next box.
    TempDir dir;
    // Nothing is painted on this writer. It only lends its resolution, so that the widths are
    // those of a PDF and not of a screen.
    QPdfWriter pdf(QString::fromStdString((dir / "f.pdf").string()));
    const double mm = QFontMetricsF(font, &pdf).horizontalAdvance(QStringLiteral("SBSP")) /
                      (pdf.logicalDpiX() / 25.4);
    EXPECT_NEAR(mm, 4 * 0.667 * 8 * 25.4 / 72, 0.05);
}

// Neighbouring fields and headings show a gap at 100 %: "SBMO" and "B738/M" never touch.
TEST_F(Report, NeighbouringTextsShowAGapOfAtLeastSevenTenthsOfAMillimetre) {
    ResultSet rows = PlainTimetable(2);
    // Each pass makes a new result from the last one with one more cell of row 0 replaced, so
    // after the loop the whole row holds these texts together.
    for (const auto& [column, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"voo", "GLO1918"},
             {"dep", "SBMO"},
             {"dest", "SWGN"},
             {"tipo", "B38M/M"},
             {"rota", "ARURU Z35 MCE ARURU Z35 MCE ARURU Z35 MCE ARURU Z35 MCE"},
             {"vel", "N0452"},
             {"fl", "370"},
             {"dias", "1234567"},
             {"eet", "02:36"}})
        rows = WithCell(rows, 0, column, text);
    TimetableReport report(&rows);
    const auto pages = report.Paginate(*writer);
    const auto texts = report.Texts(*writer, pages.at(0));
    // Two lines are checked: the headings at 33.87 and the first row of flights.
    for (const double top : {33.87, pages[0].bands[0].top}) {
        std::vector<const PlacedText*> line;
        for (const PlacedText& t : texts)
            if (std::abs(t.top - top) < kTolerance) line.push_back(&t);
        std::sort(line.begin(), line.end(),
                  [](const PlacedText* a, const PlacedText* b) { return a->left < b->left; });
        // Without enough texts on the line the loop over neighbours would have little or nothing
        // to compare and would pass for the wrong reason.
        ASSERT_GT(line.size(), 5u);
        for (std::size_t i = 1; i < line.size(); ++i) {
            const PlacedText& before = *line[i - 1];
            // Measured from the painted width, not from the box, since the gap is what a reader
            // sees. VOO begins at 11.64, for example, so HORA must end by 10.94.
            const double end =
                before.left + *std::max_element(before.lineWidths.begin(), before.lineWidths.end());
            EXPECT_GE(line[i]->left - end, 0.7 - kTolerance)
                << "'" << before.text << "' and '" << line[i]->text << "'";
        }
    }
}

// The banner says which time the times are in, on the first page only, above the rule.
TEST_F(Report, TheTimeNoteIsOnTheBannerOfTheFirstPage) {
    const ResultSet rows = PlainTimetable(121);
    TimetableReport report(&rows);
    report.setTimeNote("voos regulares em hora local (UTC\u22123)");
    const auto pages = report.Paginate(*writer);
    ASSERT_EQ(pages.size(), 3u) << "the note takes no line of the pages";
    const auto first = report.Texts(*writer, pages[0]);
    const auto note = std::find_if(first.begin(), first.end(), [](const PlacedText& t) {
        return t.text == "voos regulares em hora local (UTC\u22123)";
    });
    ASSERT_NE(note, first.end());
    EXPECT_LE(note->top + note->height, 28.84 + kTolerance) << "above the rule";
    EXPECT_EQ(note->lines, 1);
    EXPECT_LE(note->lineWidths.at(0), note->width + kTolerance);
    for (const auto& t : report.Texts(*writer, pages[1]))
        EXPECT_NE(t.text, note->text) << "on the second page";
    // An empty text takes the note away again. The highest text left is then the rule at 28.84,
    // which is why 28.0 serves as the limit.
    report.setTimeNote("");
    for (const auto& t : report.Texts(*writer, report.Paginate(*writer)[0]))
        EXPECT_GE(t.top, 28.0) << "no note: nothing on the banner but the picture";
}

TEST_F(Report, PaintedTextsStayInsideTheirBoxes) {
    // The widest codes and types of the published files, and texts too wide for any box.
    struct Case {
        const char* column;
        std::string text;
        int lines;    // as printed
        bool narrow;  // printed a little narrower to keep one line
    };
    // Three outcomes are told apart: the text fits as it is, it is squeezed slightly to stay on
    // one line, or it is too wide even for that and wraps. The same code can differ by column:
    // SWGN is squeezed in dest but not in dep.
    const Case cases[] = {
        {"dest", "SBSP", 1, true},  // a hair wider than the room that keeps the gap
        {"dest", "SBMG", 1, true},  // a hair wider than the room before tipo
        {"dest", "SWGN", 1, true},
        {"dep", "SWGN", 1, false},    // dep has more room
        {"tipo", "B38M/M", 1, true},  // would touch the route
        {"tipo", "B738/M", 1, false},
        {"voo", "GLO1757", 1, false},
        {"voo", "WWWWWWW", 2, false},  // far too wide: wraps, the band grows
        {"dest", "WWWW", 2, false},
        {"rota", std::string(60, 'W'), 1, false},  // cut at its box, never taller
        {"dias", "1234567", 1, false},
        {"Horario", "23:59", 1, false},
        {"eet", "23:59", 1, false},
    };
    const ResultSet plain = PlainTimetable(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " '" + c.text + "'");
        const ResultSet rows = WithCell(plain, 1, c.column, c.text);
        const TimetableReport report(&rows);
        ExpectNoTextOverPage(report, *writer);

        const auto pages = report.Paginate(*writer);
        const auto texts = report.Texts(*writer, pages.at(0));
        // The text alone is not enough, because plain rows already hold some of these values: SBSP
        // is the dest of row 0 as well. The top of band 1 picks out the changed row.
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const PlacedText& t) {
            return t.text == c.text && std::abs(t.top - pages[0].bands[1].top) < kTolerance;
        });
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->lines, c.lines);
        // `narrow` is the factor applied to the width and is exactly 1 when nothing was squeezed.
        // It never goes under 0.85 here; the wrapped texts are printed at full width instead.
        EXPECT_EQ(it->narrow < 1.0, c.narrow) << it->narrow;
        // The widest code (SWGN) keeps one line and the gap before the type.
        EXPECT_GE(it->narrow, 0.85);
        if (c.lines == 1)
            EXPECT_NEAR(pages[0].bands[1].height, kDetailBandHeight, kTolerance);
        else
            EXPECT_GT(pages[0].bands[1].height, kDetailBandHeight);
        // The painted width, measured on its own: the face's advance, narrowed where it is.
        if (c.lines == 1 && c.column != std::string("rota")) {
            // The expected width is worked out here without the report's own figures. At a factor
            // of 0.9, SBSP with its 7.53 mm would have to be painted 6.78 mm wide.
            const double advance = QFontMetricsF(ReportFont(8), writer.get())
                                       .horizontalAdvance(QString::fromStdString(c.text)) /
                                   (writer->logicalDpiX() / 25.4);
            EXPECT_NEAR(it->lineWidths.at(0), advance * it->narrow, 1e-3);
        }
    }
}

TEST_F(Report, TheTitleNamesTheRowsOnTheRuleAndThePagesStayTheSame) {
    const ResultSet rows = PlainTimetable(121);
    TimetableReport report(&rows);
    // Picks the title out by its bold face, the one mark that sets it apart, so an untitled report
    // must yield nothing. It paginates afresh on each call and thus sees a title set in between.
    const auto titled = [&](const TimetableReport& r) {
        const auto texts = r.Texts(*writer, r.Paginate(*writer).at(0));
        std::vector<PlacedText> out;
        for (const auto& t : texts)
            if (t.bold) out.push_back(t);
        return out;
    };
    EXPECT_TRUE(titled(report).empty()) << "no title, nothing on the rule";
    report.setTitle("Aeródromo: SBSP");
    const auto title = titled(report);
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].text, "Aeródromo: SBSP");
    // The title shares its top with the rule and must end where the headings begin, which leaves
    // it 33.87 - 28.84 = 5.03 mm.
    EXPECT_NEAR(title[0].top, 28.84, kTolerance);
    EXPECT_LE(title[0].top + title[0].height, 33.87 + kTolerance) << "above the headings";
    // The exact counts matter: a title that took one line from the first page would give 54, 65
    // and 2.
    EXPECT_EQ(BandCounts(report), (std::vector<std::size_t>{55, 65, 1}));
    ExpectNoTextOverPage(report, *writer);
    ASSERT_TRUE(report.Print(*writer));
    writer.reset();
    EXPECT_EQ(PdfPageCount(dir / "report.pdf"), 3);
}

TEST(ReportPrinter, ThePrintersPagesAreTheSame) {
    // The preview and the printer paint on a QPrinter: the same routine, the same pages.
    TempDir dir;
    const ResultSet rows = PlainTimetable(121);
    const TimetableReport report(&rows);
    // The output goes to a PDF file, so no real printer is needed. The printer brings its own
    // resolution, and equal counts show that the page breaks do not depend on the device.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "printer.pdf").string()));
    TimetableReport::SetUpPage(printer);
    std::vector<std::size_t> counts;
    for (const auto& page : report.Paginate(printer)) counts.push_back(page.bands.size());
    EXPECT_EQ(counts, (std::vector<std::size_t>{55, 65, 1}));
    ASSERT_TRUE(report.Print(printer));
    // The file is read while the printer still exists, so Print must have finished the document by
    // the time it returns.
    EXPECT_EQ(PdfPageCount(dir / "printer.pdf"), 3);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_NEAR(printer.pageLayout().margins(QPageLayout::Millimeter).left(), 10.0, 1e-3);
}

TEST(Banner, IsCompiledInAsAGrayscalePictureOf700By100) {
    const QImage banner(QString::fromLatin1(kBannerResource));
    // A picture that is missing or cannot be decoded gives a null image, and the checks after this
    // one would then only report sizes of 0.
    ASSERT_FALSE(banner.isNull());
    EXPECT_EQ(banner.width(), 700);
    EXPECT_EQ(banner.height(), 100);
    EXPECT_TRUE(banner.isGrayscale());
}

TEST(ReportLayout, FieldsAndHeadingsStandWhereTheirColumnsAre) {
    ASSERT_EQ(DetailFields().size(), 10u);
    ASSERT_EQ(Headings().size(), 10u);
    int growing = 0;
    for (const auto& f : DetailFields()) {
        EXPECT_LE(f.left + f.width, kBandWidth + kTolerance) << f.column;
        // `grows` is a bool and adds 1 for each field that may make its band taller.
        growing += f.grows;
    }
    EXPECT_EQ(growing, 4) << "voo, dep, dest and tipo";
}

TEST(ReportPdf, WritesTheFileAndRefusesAnUnwritablePath) {
    TempDir dir;
    const ResultSet rows = PlainTimetable(121);
    WriteReportPdf(rows, dir / "t.pdf");
    EXPECT_EQ(PdfPageCount(dir / "t.pdf"), 3);
    // The missing folder is not created on the way; the failure reaches the caller as an
    // rpl::Error.
    EXPECT_THROW(WriteReportPdf(rows, dir / "no such folder" / "t.pdf"), rpl::Error);
}

TEST(ReportPdf, AFullDiskKeepsTheOldPdf) {
    TempDir dir;
    const ResultSet rows = PlainTimetable(121);
    WriteReportPdf(rows, dir / "t.pdf");
    const std::string old = ReadFile(dir / "t.pdf");
    // The old file must itself be larger than the limit set below, so that a report with more rows
    // surely runs into it.
    ASSERT_GT(old.size(), 8192u);
    {
        // The limit holds only inside this block, so that reading the file back and the checks
        // after it run without it.
        const rpl::testing::FileSizeLimit limit(8192);
        EXPECT_THROW(WriteReportPdf(PlainTimetable(300), dir / "t.pdf"), rpl::Error);
    }
    // Compared with == inside EXPECT_TRUE so that a failure prints the size and not two whole PDFs
    // of binary data.
    EXPECT_TRUE(ReadFile(dir / "t.pdf") == old) << ReadFile(dir / "t.pdf").size() << " bytes";
    // The failed attempt must not leave a partial or temporary file beside the old one either.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), "t.pdf");
}

}  // namespace
}  // namespace rpl::report
