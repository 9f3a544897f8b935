/*
 * Fits the window's font and its banner picture to fixed pixel places, the font by narrowing a
 * wide substitute, the picture by scaling it into its label.
 */
#include "app/window_look.h"

#include <QtGui/QColorSpace>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "app/banner_pixels.h"
#include "report/faces.h"

namespace rpl::app {

QFont WindowFont() {
    QFont::insertSubstitutions(
        QStringLiteral("MS Sans Serif"),
        {rpl::report::ArialFace(), QStringLiteral("FreeSans"), QStringLiteral("DejaVu Sans")});
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    constexpr double kAverageWidth = 5.7;
    const double average = QFontMetricsF(font).horizontalAdvance(alphabet) / alphabet.size();
    // A face averaging 6.0 pixels gets stretch 95 (570 / 6.0); one at or below 5.7 keeps its own
    // width, so text is narrowed but not widened.
    if (average > kAverageWidth) font.setStretch(qRound(100 * kAverageWidth / average));
    return font;
}

QLabel* MakeBanner(QWidget* parent) {
    auto* Image1 = new QLabel(parent);
    Image1->setObjectName("Image1");
    Image1->setGeometry(4, 72, 614, 321);
    Image1->setAlignment(Qt::AlignCenter);
    // The image uses the pixel table in place, without copying it, at four bytes per pixel and no
    // padding between rows. The label keeps the scaled pixmap made below.
    QImage banner(detail::kBannerPixels, detail::kBannerWidth, detail::kBannerHeight,
                  detail::kBannerWidth * 4, QImage::Format_RGB32);
    if (detail::kBannerColorSpaceSize > 0)
        banner.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray::fromRawData(reinterpret_cast<const char*>(detail::kBannerColorSpace),
                                    detail::kBannerColorSpaceSize)));
    Image1->setPixmap(QPixmap::fromImage(banner).scaled(Image1->size(), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
    return Image1;
}

}  // namespace rpl::app
