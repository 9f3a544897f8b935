/*
 * Builds the icon from the compiled-in PNG images; one that fails to decode is skipped, so the
 * icon can end up empty.
 */
#include "app/program_icon.h"

#include <QtGui/QPixmap>

namespace rpl::app {

QIcon ProgramIcon() {
    QIcon icon;
    for (int i = 0; i < detail::kIconImageCount; ++i) {
        QPixmap pixmap;
        if (pixmap.loadFromData(reinterpret_cast<const uchar*>(detail::kIconImages[i].png),
                                static_cast<uint>(detail::kIconImages[i].size), "PNG"))
            icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace rpl::app
