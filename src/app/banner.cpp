/*
 * Loads the banner picture once from the program's resources and paints it scaled and centred at
 * each repaint; a picture that failed to load leaves the widget blank.
 */
#include "app/banner.h"

#include <QPainter>

namespace rpl::app {

Banner::Banner(QWidget* parent) : QWidget(parent), picture_(QString::fromLatin1(kBannerResource)) {
    setObjectName(QStringLiteral("Image1"));
}

void Banner::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 600x100 picture in a 300x200 box becomes 300x50, drawn at (0, 75).
    QSize size = picture_.size().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                       size.height());
    painter.drawPixmap(target, picture_);
}

}  // namespace rpl::app
