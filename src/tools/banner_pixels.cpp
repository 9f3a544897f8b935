// Build step: decodes the window's banner (a PNG) and writes a C++ source holding its pixels as
// the window shows them (QImage::Format_RGB32), so that the window's start decodes no PNG.
//
//   rpl_banner_pixels IN.png OUT.cpp
#include <QtGui/QColorSpace>
#include <QtGui/QImage>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/cpp_literal.h"

// Qt keeps some of what it allocates until the process ends; a sanitized build must not fail
// for that.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: rpl_banner_pixels IN.png OUT.cpp\n";
        return 1;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::cerr << "rpl_banner_pixels: cannot read " << argv[1] << '\n';
        return 1;
    }
    std::string pixels;
    for (int y = 0; y < image.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)),
                      static_cast<std::size_t>(image.width()) * 4);
    std::ostringstream out;
    out << "// Generated from data/banner-window.png by rpl_banner_pixels.\n"
           "#include \"app/banner_pixels.h\"\n"
           "namespace rpl::app::detail {\n"
        << "const int kBannerWidth = " << image.width() << ";\n"
        << "const int kBannerHeight = " << image.height() << ";\n"
        << "alignas(4) const unsigned char kBannerPixels[] =\n";
    rpl::tools::WriteLiterals(out, pixels);
    // The file's colour space (its gamma and primaries) goes with the pixels, as Qt's reader
    // would have attached it.
    const QByteArray icc = image.colorSpace().iccProfile();
    out << ";\nconst unsigned char kBannerColorSpace[] =\n";
    rpl::tools::WriteLiterals(
        out, std::string_view(icc.constData(), static_cast<std::size_t>(icc.size())));
    out << "    \"\";\nconst int kBannerColorSpaceSize = " << icc.size() << ";\n}\n";
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) {
        std::cerr << "rpl_banner_pixels: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
