// The window's message box, error box, save dialog and confirmation behind one interface, so the
// program shows Qt's dialogs and the tests answer them in advance instead of blocking.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <deque>

class QWidget;

namespace rpl::app {

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // A message box with an OK button (refusals, counts).
    virtual void Message(const QString& text) = 0;
    // The standard error box: the text of an error that ended a handler.
    virtual void Error(const QString& text) = 0;
    // The save dialog with a proposed file name; empty when the user cancels.
    virtual QString SaveFileName(const QString& proposedName) = 0;
    // A yes/no question; true for yes.
    virtual bool Confirm(const QString& question) = 0;
    // Opens an address in the system's browser.
    virtual void OpenUrl(const QString& address) = 0;
};

// Qt's own boxes and dialogs, over the main window.
class ProgramDialogs : public Dialogs {
  public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    void Message(const QString& text) override;
    void Error(const QString& text) override;
    QString SaveFileName(const QString& proposedName) override;
    bool Confirm(const QString& question) override;
    void OpenUrl(const QString& address) override;

  private:
    QWidget* Parent() const;
    QWidget* parent_ = nullptr;
};

// Records every box and answers the save dialog and the questions from queues filled by the
// test; an empty queue answers "cancel" and "no".
class RecordingDialogs : public Dialogs {
  public:
    void Message(const QString& text) override { messages << text; }
    void Error(const QString& text) override { errors << text; }
    QString SaveFileName(const QString& proposedName) override;
    bool Confirm(const QString& question) override;
    void OpenUrl(const QString& address) override { urls << address; }

    QStringList messages;
    QStringList urls;
    QStringList errors;
    QStringList proposedNames;
    QStringList questions;
    std::deque<QString> saveAnswers;
    std::deque<bool> confirmAnswers;
};

}  // namespace rpl::app
