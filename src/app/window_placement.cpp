/*
 * Reads a window's place and puts a stored one back, returning the place the window then has.
 */
#include "app/window_placement.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>
#include <algorithm>

namespace rpl::app {

rpl::WindowPlace PlaceOf(const QWidget& window) {
    return {window.x(), window.y(), window.width(), window.height()};
}

rpl::WindowPlace RestorePlace(QWidget& window, const std::optional<rpl::WindowPlace>& place) {
    if (!place) return PlaceOf(window);
    // Sized first, since the overlap test and the centring both use the resulting size.
    window.resize(std::max(place->width, window.minimumWidth()),
                  std::max(place->height, window.minimumHeight()));
    // Back where it was only while that place is on a screen now; else centred, as at first.
    const QRect wanted(QPoint(place->left, place->top), window.size());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(wanted)) {
            window.move(wanted.topLeft());
            break;
        }
    }
    // On a single screen 1920 pixels wide from 0, a 640-wide window stored at left 2500 meets no
    // screen and lands at left 959 - 320 = 639.
    if (window.pos() != wanted.topLeft() && window.screen() != nullptr)
        window.move(window.screen()->availableGeometry().center() -
                    QPoint(window.width() / 2, window.height() / 2));
    return PlaceOf(window);
}

}  // namespace rpl::app
