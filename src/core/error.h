// The one exception type of the core: its text is what the error box shows.
#pragma once

#include <stdexcept>
#include <string>

namespace rpl {

class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace rpl
