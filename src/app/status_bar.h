// StatusBar1: three panels, 200 and 200 pixels wide and a third that takes the rest. The first
// two show the store at start-up, the third the outcome of the last search or build.
#pragma once

#include <QStatusBar>
#include <array>
#include <string>

class QLabel;

namespace rpl::app {

class StatusBar : public QStatusBar {
    Q_OBJECT
  public:
    explicit StatusBar(QWidget* parent);
    void SetPanelText(int panel, const std::string& text);
    QString PanelText(int panel) const;
    QLabel* Panel(int panel) const { return panels_.at(panel); }

  private:
    std::array<QLabel*, 3> panels_{};
};

}  // namespace rpl::app
