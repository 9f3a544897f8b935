#include "app/window_pages.h"

#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include "app/keyboard.h"
#include "app/pages/page.h"
#include "app/window_look.h"

namespace rpl::app {

QTabWidget* MakePageControl(QWidget* window) {
    auto* control = new QTabWidget(window);
    control->setObjectName("PageControl1");
    control->setGeometry(0, 0, 622, 70);
    control->setUsesScrollButtons(true);
    auto* tabs = new LowTabs;
    tabs->setParent(control);
    control->tabBar()->setStyle(tabs);
    control->tabBar()->setExpanding(false);
    control->tabBar()->setElideMode(Qt::ElideNone);
    return control;
}

void AddPages(QWidget* window, QTabWidget* control, std::initializer_list<PageTab> tabs) {
    for (const PageTab& tab : tabs) {
        control->addTab(tab.page, tab.caption);
        GiveMnemonics(tab.page);
    }
    AddPageKeys(window, control);
    // A hidden tab is still walked into by Ctrl+Tab and its kin, which skip only disabled
    // tabs: the hidden pages' tabs are disabled too (the pages themselves stay enabled, their
    // handlers connected), so that no key, click or wheel reaches them.
    for (const PageTab& tab : tabs) {
        if (!tab.hidden) continue;
        control->setTabVisible(control->indexOf(tab.page), false);
        control->tabBar()->setTabEnabled(control->indexOf(tab.page), false);
    }
    control->setCurrentIndex(0);
}

}  // namespace rpl::app
