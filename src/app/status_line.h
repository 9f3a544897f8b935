// StatusBar1 along the window's foot: the flight count, the validity, the result's count or the
// work's progress, and the time in force, with "Cancelar" beside them while long work runs.
#pragma once

#include <QtCore/QString>
#include <functional>

#include "core/queries/projection.h"

class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace rpl::app {

class StatusLine {
  public:
    // `view` is the time in force, which the fourth panel names.
    StatusLine(QWidget* window, std::function<rpl::TimeView()> view);

    QStatusBar* bar() const { return bar_; }
    QPushButton* cancel() const { return cancel_; }
    // Also the panel's tool tip: a count cut short by the mode's panel can still be read whole.
    void Set(int panel, const QString& text);
    QString text(int panel) const;
    // The fourth panel, fitted beside the others at the window's width.
    void ShowTimeMode();
    // Follows the window's width, at its foot.
    void Place(int dw, int dh);

  private:
    QWidget* window_;
    std::function<rpl::TimeView()> view_;
    QStatusBar* bar_;
    // The three usual panels, then the time mode.
    QLabel* panels_[4];
    QPushButton* cancel_;
};

}  // namespace rpl::app
