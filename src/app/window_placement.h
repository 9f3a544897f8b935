// Where the main window opens: as saved at the last close, where that fits a screen now.
#pragma once

#include <optional>

#include "core/settings/window_place.h"

class QWidget;

namespace rpl::app {

rpl::WindowPlace PlaceOf(const QWidget& window);
// Sizes and moves the window to `place` (none: as it is), centred when that place is on no
// screen now; yields where the window then is.
rpl::WindowPlace RestorePlace(QWidget& window, const std::optional<rpl::WindowPlace>& place);

}  // namespace rpl::app
