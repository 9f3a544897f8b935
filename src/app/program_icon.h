// The program's icon (the banner's aircraft), compiled in by a build step, for the window's
// title bar; the package installs the same art as the desktop's hicolor icon.
#pragma once

#include <QtGui/QIcon>

namespace rpl::app {

namespace detail {
struct IconImage {
    int size;  // bytes of the PNG
    const char* png;
};
extern const IconImage kIconImages[];
extern const int kIconImageCount;
}  // namespace detail

QIcon ProgramIcon();

}  // namespace rpl::app
