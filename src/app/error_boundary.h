// The one error boundary of the window's handlers: an exception ends the handler, its text goes
// to the error box (a cancel to a message), and whatever the handler did before stays.
#pragma once

#include <functional>

namespace rpl::app {

class Dialogs;

void RunGuarded(Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace rpl::app
