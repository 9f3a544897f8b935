// The printed timetable: A4 portrait, a title band (banner, rule, headings) on the first page
// only, then one detail band per row of a result. Lays the pages out and paints them onto any
// paged device, so the print preview, the printer and a PDF file share one routine.
// All lengths are millimetres; they become device pixels only at painting.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "core/store/result_set.h"

class QPaintDevice;
class QPagedPaintDevice;
class QPainter;

namespace rpl::report {

// The page: 210 x 297 mm, 10 mm margins all round.
inline constexpr double kPageWidth = 210.0;
inline constexpr double kPageHeight = 297.0;
inline constexpr double kMargin = 10.0;
inline constexpr double kPrintableHeight = kPageHeight - 2 * kMargin;  // 277
inline constexpr double kBandWidth = 189.97;
inline constexpr double kTitleBandHeight = 41.01;
inline constexpr double kDetailBandHeight = 4.23;

// A data field of the detail band: the column it prints (found without regard to case) and its
// box from the band's top-left corner.
struct DetailField {
    const char* column;
    double left;
    double width;
    double height;
    bool grows;     // wraps onto further lines and makes the band taller
    bool fitsText;  // one line as wide as its text
};
std::span<const DetailField> DetailFields();

// A heading of the title band, over its column.
struct Heading {
    const char* text;
    double left;
};
std::span<const Heading> Headings();

// The resource path of the report's banner (700 x 100, grayscale).
inline constexpr const char* kBannerResource = ":/rpl/report/banner-report.png";

// A text as it lands on a page: its top-left corner and the box that shows of it (wider text is
// cut, or wrapped onto further lines when `wrap`), in millimetres from the printable area's
// top-left corner. A box ends before the next field or heading begins, so that no text paints
// over its neighbour.
struct PlacedText {
    std::string text;  // UTF-8
    double left;
    double top;
    double width;
    double height;
    double points;
    bool wrap;
    int lines;                       // the lines that show whole
    std::vector<double> lineWidths;  // the painted width of each line that shows, in mm
    double narrow = 1.0;  // horizontal scale of a text slightly wider than its box, so it fits
    bool bold = false;
};

// The room a field or heading has on its line: its own width, up to 0.7 mm before the next
// one to its right begins, so that two texts show a gap at any zoom.
inline constexpr double kFieldGap = 0.7;
double FieldRoom(const DetailField& field);
double HeadingRoom(const Heading& heading);

class TimetableReport {
  public:
    // One detail band: the row it prints (in the result's current order), its top from the top
    // of the printable area and its height. A result without rows prints one blank band (row
    // kBlankRow).
    static constexpr std::size_t kBlankRow = static_cast<std::size_t>(-1);
    struct Band {
        std::size_t row;
        double top;
        double height;
    };
    struct Page {
        bool titleBand;
        std::vector<Band> bands;
    };

    // The report reads the rows when it lays out or paints, not when it is made.
    explicit TimetableReport(const ResultSet* rows = nullptr) : rows_(rows) {}
    void setRows(const ResultSet* rows) { rows_ = rows; }
    const ResultSet* rows() const { return rows_; }

    // What the rows are (an aerodrome's timetable, a search), printed on the title band's rule,
    // inside the band's own height; empty prints nothing there.
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& title() const { return title_; }
    // Which time the rows' times are in ("voos regulares em hora local (UTC−3)"), printed on the
    // banner under its name; empty prints nothing there.
    void setTimeNote(std::string note) { timeNote_ = std::move(note); }
    const std::string& timeNote() const { return timeNote_; }

    // A4 portrait, 10 mm margins; before painting begins on the device.
    static void SetUpPage(QPagedPaintDevice& device);

    // The pages, with band heights measured in the fonts the device resolves.
    std::vector<Page> Paginate(const QPaintDevice& device) const;

    // The texts of one page of Paginate(device): on the first page the rule, the title (when
    // there is one) and the headings, then the fields of every band, each field whose text is
    // not empty.
    std::vector<PlacedText> Texts(const QPaintDevice& device, const Page& page) const;

    // Paints every page with a painter already active on the device (the preview's and the
    // printer's case); starts each page after the first with newPage().
    void Paint(QPainter& painter, QPagedPaintDevice& device) const;

    // SetUpPage, then a painter of its own and Paint. False when the device cannot be painted
    // on (a PDF file that cannot be written, a printer that refuses).
    bool Print(QPagedPaintDevice& device) const;

  private:
    const ResultSet* rows_;
    std::string title_;
    std::string timeNote_;
};

}  // namespace rpl::report
