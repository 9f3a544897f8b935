// The window's store "cs.sss" beside the program: opened by the start-up, closed at the close.
// Each task opens a connection of its own to the same file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/store/store.h"

namespace rpl::app {

class WindowStore {
  public:
    explicit WindowStore(std::filesystem::path programDir) : programDir_(std::move(programDir)) {}

    std::filesystem::path file() const { return programDir_ / rpl::Store::kFileName; }
    bool open() const { return store_.has_value(); }
    // The very file that was looked for; opening never creates one.
    void Open();
    void Close() { store_.reset(); }
    // An error when the start-up could not open it.
    rpl::Store& get();
    // How a task opens its own connection (an error when the window has none).
    std::function<rpl::Store()> ForTask() const;

  private:
    std::string MissingText() const;

    std::filesystem::path programDir_;
    std::optional<rpl::Store> store_;
};

}  // namespace rpl::app
