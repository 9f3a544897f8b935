// Dialogs: the message box, the standard error box and the save dialog behind one interface, so
// the window's handlers never open a box themselves and tests answer them in advance.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace rpl::app {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // An information box with an OK button (refusals, "ERRO - ..." texts).
    virtual void Message(const std::string& text) = 0;
    // The application's standard error box: an exception's own text.
    virtual void Error(const std::string& text) = 0;
    // The save dialog; the chosen file, or empty when cancelled.
    virtual std::string SaveFileName(const std::string& proposedName) = 0;
};

// The boxes the user sees, over the window that is active at the time.
class WidgetDialogs : public Dialogs {
  public:
    void Message(const std::string& text) override;
    void Error(const std::string& text) override;
    std::string SaveFileName(const std::string& proposedName) override;
};

// Captures every box; save dialogs take their answers from a queue filled beforehand (an empty
// queue answers as a cancelled dialog).
class RecordingDialogs : public Dialogs {
  public:
    void Message(const std::string& text) override { messages.push_back(text); }
    void Error(const std::string& text) override { errors.push_back(text); }
    std::string SaveFileName(const std::string& proposedName) override;

    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> proposedNames;
    std::deque<std::string> saveAnswers;
};

}  // namespace rpl::app
