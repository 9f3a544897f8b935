// Image1: the banner under the pages, drawn centred and scaled in proportion to its box. It is
// what the window shows wherever the result grid is hidden.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace rpl::app {

inline constexpr const char* kBannerResource = ":/rpl/window/banner-window.png";

class Banner : public QWidget {
    Q_OBJECT
  public:
    explicit Banner(QWidget* parent);
    const QPixmap& Picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap picture_;
};

}  // namespace rpl::app
