#include "report/timetable_report.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPagedPaintDevice>
#include <QtGui/QPainter>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>

#include "report/faces.h"

namespace rpl::report {
namespace {

constexpr std::array<DetailField, 10> kFields = {{
    {"horario", 0.00, 10.58, 4.50, false, false},
    {"voo", 11.11, 14.55, 4.23, true, false},
    {"dep", 24.08, 10.05, 4.50, true, false},
    {"dest", 34.13, 8.47, 4.50, true, false},
    {"tipo", 42.33, 11.91, 4.50, true, false},
    {"rota", 52.92, 72.23, 4.50, false, false},
    {"vel", 124.88, 17.20, 4.50, false, false},
    {"fl", 142.61, 13.76, 4.50, false, false},
    {"dias", 156.63, 16.67, 3.97, false, true},
    {"eet", 175.68, 7.94, 4.50, false, false},
}};

constexpr std::array<Heading, 10> kHeadings = {{
    {"HORA", 0.79},
    {"VOO", 11.64},
    {"DEP", 23.28},
    {"DEST", 33.87},
    {"TIPO", 44.45},
    {"ROTA", 52.92},
    {"VELO", 124.88},
    {"FL", 141.82},
    {"FREQ", 156.63},
    {"EET", 175.68},
}};

// The title band's parts, from the band's top-left corner.
constexpr double kBannerLeft = 0.26, kBannerTop = 0.26, kBannerWidth = 188.65,
                 kBannerHeight = 28.31;
constexpr double kBannerDpi = 96.0;  // the picture prints at its own size at this resolution
constexpr double kRuleLeft = 1.06, kRuleTop = 28.84, kRuleWidth = 185.47, kLabelHeight = 4.50;
constexpr double kHeadingTop = 33.87;
constexpr double kTitlePoints = 10.0;
// The time note, where the banner's picture leaves room under its name.
constexpr double kNoteLeft = 8.86, kNoteTop = 15.5, kNoteWidth = 60.0, kNotePoints = 9.0;
constexpr double kDetailPoints = 8.0;

// Room for rounding of the millimetre sums, far below a printer's dot.
constexpr double kSlack = 1e-6;

// Where the next box to the right of `left` begins (the band's end when none does). The form's
// boxes overlap by a fraction of a millimetre; each box was opaque and the later one covered
// the earlier's end, so a text never showed past its neighbour's start.
template <class Items>
double NextLeft(const Items& items, double left) {
    double next = kBandWidth;
    for (const auto& item : items)
        if (item.left > left + kSlack) next = std::min(next, item.left);
    return next;
}

// Millimetres to the device's pixels.
struct Scale {
    double x, y;
    explicit Scale(const QPaintDevice& device)
        : x(device.logicalDpiX() / 25.4), y(device.logicalDpiY() / 25.4) {}
    QRectF Rect(double left, double top, double width, double height) const {
        return {left * x, top * y, width * x, height * y};
    }
};

// A text laid out in lines of `width` device pixels (or in one line when it does not wrap), the
// lines `pitch` device pixels apart.
class LaidText {
  public:
    LaidText(const QString& text, const QFont& font, const QPaintDevice& device, bool wrap,
             qreal width, qreal pitch)
        : layout_(std::make_unique<QTextLayout>(text, font, &device)) {
        QTextOption option(Qt::AlignLeft);
        // A word wider than its box breaks rather than running into the next field.
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        layout_->setTextOption(option);
        layout_->beginLayout();
        for (int i = 0;; ++i) {
            QTextLine line = layout_->createLine();
            if (!line.isValid()) break;
            if (wrap) line.setLineWidth(width);
            line.setPosition(QPointF(0, i * pitch));
        }
        layout_->endLayout();
    }
    int lines() const { return layout_->lineCount(); }
    // The natural width of each line, in device pixels.
    std::vector<double> widths() const {
        std::vector<double> out;
        for (int i = 0; i < layout_->lineCount(); ++i)
            out.push_back(layout_->lineAt(i).naturalTextWidth());
        return out;
    }
    double width() const {
        const std::vector<double> w = widths();
        return w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
    }
    void Draw(QPainter& painter, QPointF topLeft) const { layout_->draw(&painter, topLeft); }

  private:
    std::unique_ptr<QTextLayout> layout_;
};

// A text fitted to its room: one line, narrowed by at most this much when that makes it fit,
// else wrapped (or cut where its field does not wrap). A four-letter code a hair wider than
// its box stays whole instead of breaking after its third letter.
constexpr double kNarrowest = 0.85;
struct Fitted {
    LaidText laid;
    double narrow;  // horizontal scale of the painted text, 1 when it fits as it is
};

QString FromUtf8(std::string_view v) {
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

// What laying out, measuring and painting share for one device.
struct Context {
    const ResultSet* rows;
    const QPaintDevice& device;
    Scale scale;
    QFont detailFont = ReportFont(kDetailPoints);
    QFont titleFont = ReportFont(kTitlePoints);
    QFont noteFont = [] {
        QFont italic = ReportFont(kNotePoints);
        italic.setItalic(true);
        return italic;
    }();
    QFont boldTitleFont = [this] {
        QFont bold = titleFont;
        bold.setBold(true);
        return bold;
    }();
    double pitch;  // mm from one line of the detail font to the next, as the device resolves it
    std::array<int, kFields.size()> columns;

    Context(const ResultSet* rs, const QPaintDevice& d) : rows(rs), device(d), scale(d) {
        pitch = Pitch(detailFont);
        for (std::size_t i = 0; i < kFields.size(); ++i)
            columns[i] = rows ? rows->columnIndex(kFields[i].column) : -1;
    }

    double Pitch(const QFont& font) const {
        return QFontMetricsF(font, &device).lineSpacing() / scale.y;
    }
    const QFont& Font(double points, bool bold = false) const {
        if (points == kNotePoints) return noteFont;
        if (points != kTitlePoints) return detailFont;
        return bold ? boldTitleFont : titleFont;
    }

    // The text of a field in a row; empty for the blank band and for a column the result lacks.
    std::string_view Value(std::size_t row, std::size_t field) const {
        if (row == TimetableReport::kBlankRow || columns[field] < 0) return {};
        return rows->value(row, static_cast<std::size_t>(columns[field]));
    }

    LaidText Lay(std::string_view text, double points, bool wrap, double width,
                 bool bold = false) const {
        const QFont& font = Font(points, bold);
        return LaidText(FromUtf8(text), font, device, wrap, width * scale.x, Pitch(font) * scale.y);
    }
    Fitted Fit(std::string_view text, double points, bool wrap, double room,
               bool bold = false) const {
        LaidText line = Lay(text, points, false, room, bold);
        const double natural = line.width() / scale.x;
        if (natural <= room + kSlack) return {std::move(line), 1.0};
        if (natural * kNarrowest <= room) return {std::move(line), room / natural};
        if (!wrap) return {std::move(line), 1.0};  // cut at its box
        return {Lay(text, points, true, room, bold), 1.0};
    }
    // The painted width of each line, in mm.
    std::vector<double> Widths(const Fitted& fitted) const {
        std::vector<double> mm = fitted.laid.widths();
        for (double& w : mm) w *= fitted.narrow / scale.x;
        return mm;
    }

    // The band is as tall as its tallest growing field, never less than its own height; a
    // single line always fits the band.
    double BandHeight(std::size_t row) const {
        double height = kDetailBandHeight;
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const DetailField& f = kFields[i];
            if (!f.grows) continue;
            const std::string_view text = Value(row, i);
            if (text.empty()) continue;
            const int lines = Fit(text, kDetailPoints, !f.fitsText, FieldRoom(f)).laid.lines();
            if (lines > 1) height = std::max(height, lines * pitch);
        }
        return height;
    }
};

std::vector<TimetableReport::Page> PaginateWith(const Context& ctx) {
    std::vector<TimetableReport::Page> pages(1, TimetableReport::Page{true, {}});
    double top = kTitleBandHeight;
    const std::size_t count = ctx.rows ? ctx.rows->rowCount() : 0;
    auto place = [&](std::size_t row) {
        const double height = ctx.BandHeight(row);
        // A band that does not fit goes to the next page; one taller than a page stays put.
        if (top + height > kPrintableHeight + kSlack && !pages.back().bands.empty()) {
            pages.push_back({false, {}});
            top = 0;
        }
        pages.back().bands.push_back({row, top, height});
        top += height;
    };
    if (count == 0) place(TimetableReport::kBlankRow);
    for (std::size_t row = 0; row < count; ++row) place(row);
    return pages;
}

std::vector<PlacedText> TextsWith(const Context& ctx, const TimetableReport::Page& page,
                                  const std::string& title, const std::string& note) {
    std::vector<PlacedText> texts;
    const auto label = [&](std::string text, double left, double top, double width, bool bold,
                           double points = kTitlePoints) {
        const Fitted fitted = ctx.Fit(text, points, false, width, bold);
        texts.push_back({std::move(text), left, top, width, kLabelHeight, points, false, 1,
                         ctx.Widths(fitted), fitted.narrow, bold});
    };
    if (page.titleBand) {
        if (!note.empty()) label(note, kNoteLeft, kNoteTop, kNoteWidth, false, kNotePoints);
        label(std::string(100, '_'), kRuleLeft, kRuleTop, kRuleWidth, false);
        // Written on the rule, between the banner and the headings, so the band keeps its
        // height and the pages their rows.
        if (!title.empty()) label(title, kRuleLeft, kRuleTop, kRuleWidth, true);
        for (const Heading& h : kHeadings)
            label(h.text, h.left, kHeadingTop, HeadingRoom(h), false);
    }
    for (const TimetableReport::Band& band : page.bands) {
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            const std::string_view text = ctx.Value(band.row, i);
            if (text.empty()) continue;
            const DetailField& f = kFields[i];
            const double room = FieldRoom(f);
            const Fitted fitted = ctx.Fit(text, kDetailPoints, !f.fitsText, room);
            const int lines = fitted.laid.lines();
            // A growing field takes the whole band; the others keep their box and show only
            // the lines that fit it whole (the first one always).
            const double box = std::min(f.grows ? band.height : f.height, band.height);
            const int shown =
                f.grows ? lines
                        : std::clamp(static_cast<int>(std::floor(box / ctx.pitch + kSlack)), 1,
                                     std::max(lines, 1));
            std::vector<double> widths = ctx.Widths(fitted);
            widths.resize(std::min<std::size_t>(widths.size(), shown));
            texts.push_back({std::string(text), f.left, band.top, room,
                             f.grows ? box : std::min(box, shown * ctx.pitch), kDetailPoints,
                             !f.fitsText && fitted.narrow == 1.0, shown, std::move(widths),
                             fitted.narrow});
        }
    }
    return texts;
}

void PaintBanner(QPainter& painter, const Scale& scale) {
    const QImage banner(QString::fromLatin1(kBannerResource));
    if (banner.isNull()) return;
    const double w = banner.width() * 25.4 / kBannerDpi;
    const double h = banner.height() * 25.4 / kBannerDpi;
    painter.drawImage(scale.Rect(kBannerLeft + (kBannerWidth - w) / 2,
                                 kBannerTop + (kBannerHeight - h) / 2, w, h),
                      banner);
}

void PaintText(QPainter& painter, const Context& ctx, const PlacedText& t) {
    const LaidText laid = ctx.Lay(t.text, t.points, t.wrap, t.width, t.bold);
    painter.save();
    painter.setClipRect(ctx.scale.Rect(t.left, t.top, t.width, t.height));
    painter.translate(t.left * ctx.scale.x, t.top * ctx.scale.y);
    painter.scale(t.narrow, 1.0);
    laid.Draw(painter, QPointF(0, 0));
    painter.restore();
}

}  // namespace

std::span<const DetailField> DetailFields() { return kFields; }
std::span<const Heading> Headings() { return kHeadings; }

double FieldRoom(const DetailField& field) {
    // A field sized to its text may run up to the next one.
    const double next = NextLeft(kFields, field.left) - field.left - kFieldGap;
    return field.fitsText ? next : std::min(field.width, next);
}

double HeadingRoom(const Heading& heading) {
    return NextLeft(kHeadings, heading.left) - heading.left - kFieldGap;
}

void TimetableReport::SetUpPage(QPagedPaintDevice& device) {
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMargin, kMargin, kMargin, kMargin),
                                     QPageLayout::Millimeter));
}

std::vector<TimetableReport::Page> TimetableReport::Paginate(const QPaintDevice& device) const {
    return PaginateWith(Context(rows_, device));
}

std::vector<PlacedText> TimetableReport::Texts(const QPaintDevice& device, const Page& page) const {
    return TextsWith(Context(rows_, device), page, title_, timeNote_);
}

void TimetableReport::Paint(QPainter& painter, QPagedPaintDevice& device) const {
    const Context ctx(rows_, device);
    const std::vector<Page> pages = PaginateWith(ctx);
    painter.setPen(Qt::black);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) device.newPage();
        if (pages[p].titleBand) PaintBanner(painter, ctx.scale);
        for (const PlacedText& t : TextsWith(ctx, pages[p], title_, timeNote_))
            PaintText(painter, ctx, t);
    }
}

bool TimetableReport::Print(QPagedPaintDevice& device) const {
    SetUpPage(device);
    QPainter painter;
    if (!painter.begin(&device)) return false;
    Paint(painter, device);
    return painter.end();
}

}  // namespace rpl::report
