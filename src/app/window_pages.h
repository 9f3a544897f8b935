// PageControl1 with its tabs as low as their text allows, and the pages put into it in the
// order of their tabs.
#pragma once

#include <QtCore/QString>
#include <initializer_list>

class QTabWidget;
class QWidget;

namespace rpl::app {

class Page;

QTabWidget* MakePageControl(QWidget* window);

struct PageTab {
    Page* page;
    QString caption;
    bool hidden = false;
};
// Each page with its Alt letters, Ctrl+Tab and its kin over them all, the first one current.
void AddPages(QWidget* window, QTabWidget* control, std::initializer_list<PageTab> tabs);

}  // namespace rpl::app
