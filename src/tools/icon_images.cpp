// Build step: the program's icon, made from the aircraft of the window's banner on its sky,
// as the hicolor PNGs a desktop looks for and as a C++ source holding the small ones, which the
// window sets as its own icon.
//
//   rpl_icon_images BANNER.png OUTDIR OUT.cpp
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/cpp_literal.h"

extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// Where the aircraft lies in the banner, and a column of plain sky beside it.
constexpr int kSide = 400;
constexpr int kLeft = 110;
constexpr int kArtTop = 60, kArtBottom = 218;
constexpr int kShift = 57;  // source row of output row r: r - kShift
constexpr int kSkyColumn = 600;

// The square of the aircraft: its rows copied from the banner, the rows above and below it
// painted with the sky's own colours from a column where nothing else is drawn, so that no text
// or cloud of the banner lands in the icon.
QImage Square(const QImage& banner) {
    QImage square(kSide, kSide, QImage::Format_ARGB32);
    for (int r = 0; r < kSide; ++r) {
        const int s = std::clamp(r - kShift, 0, banner.height() - 1);
        const bool art = s >= kArtTop && s <= kArtBottom;
        for (int c = 0; c < kSide; ++c)
            square.setPixel(c, r, banner.pixel(art ? kLeft + c : kSkyColumn, s));
    }
    return square;
}

// A rounded square, as desktops draw application icons.
QImage Rounded(const QImage& square, int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath outline;
    const qreal radius = size * 0.18;
    outline.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    painter.setClipPath(outline);
    painter.drawImage(QRect(0, 0, size, size),
                      square.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    painter.end();
    return icon;
}

QByteArray Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: rpl_icon_images BANNER.png OUTDIR OUT.cpp\n";
        return 1;
    }
    const QImage banner = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (banner.isNull() || banner.width() <= kSkyColumn || banner.height() <= kArtBottom) {
        std::cerr << "rpl_icon_images: cannot read the banner " << argv[1] << '\n';
        return 1;
    }
    const QImage square = Square(banner);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    std::ostringstream source;
    source << "// Generated from data/banner-window.png by rpl_icon_images.\n"
              "#include \"app/program_icon.h\"\n"
              "namespace rpl::app::detail {\n"
              "const IconImage kIconImages[] = {\n";
    int embedded = 0;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QByteArray png = Png(Rounded(square, size));
        const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(outDir).arg(size);
        if (!QDir().mkpath(folder)) {
            std::cerr << "rpl_icon_images: cannot make " << folder.toStdString() << '\n';
            return 1;
        }
        std::ofstream file((folder + QStringLiteral("/rpl_zavok.png")).toStdString(),
                           std::ios::binary | std::ios::trunc);
        file.write(png.constData(), png.size());
        if (!file.flush()) {
            std::cerr << "rpl_icon_images: cannot write in " << folder.toStdString() << '\n';
            return 1;
        }
        // The window's title bar and task switcher take the small ones; the large ones stay files.
        if (size > 64) continue;
        source << "    {" << png.size() << ",\n";
        rpl::tools::WriteLiterals(
            source, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        source << "    },\n";
        ++embedded;
    }
    source << "};\nconst int kIconImageCount = " << embedded << ";\n}\n";
    std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
    file << source.str();
    if (!file.flush()) {
        std::cerr << "rpl_icon_images: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
