// The edition's validity, read at start-up on a thread of its own (it reads every flight, about
// half a second at a million), handed to the window on its thread once known.
#pragma once

#include <QtCore/QObject>
#include <filesystem>
#include <functional>

#include "core/planning/edition_validity.h"

class QThread;

namespace rpl::app {

class ValidityCheck : public QObject {
  public:
    // `done` runs on the window's thread, unless the store cannot be read (then nothing runs).
    ValidityCheck(std::filesystem::path store,
                  std::function<void(const rpl::EditionValidity&)> done);
    // Waits for the reading to end; what it found is then dropped.
    ~ValidityCheck() override;

  private:
    QThread* thread_;
};

}  // namespace rpl::app
