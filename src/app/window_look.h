// The main window's look: its face, the tab row's style and the banner under the pages.
#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QProxyStyle>

class QLabel;
class QWidget;

namespace rpl::app {

// "MS Sans Serif" 8 pt. Where it is missing the report's face stands in (Arial or its metric
// twin), else another sans serif, narrowed where it is wider to the average character width
// (about 5.7 pixels) the places were drawn for.
QFont WindowFont();

// Tabs as low as the text allows, so the pages keep the height their controls were placed in.
class LowTabs : public QProxyStyle {
  public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_TabBarTabVSpace) return 4;
        // Narrower sides, so that the planning page's tab fits beside the design's at the
        // window's opening width.
        if (metric == PM_TabBarTabHSpace) return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Image1: the banner picture, centred and scaled in proportion over the grid's place.
QLabel* MakeBanner(QWidget* parent);

}  // namespace rpl::app
