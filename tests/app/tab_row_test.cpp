// The tab row at the window's opening size: every visible page's tab is in view beside the
// corner's Data button, none behind the tab bar's scroll arrows.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "app/support/window.h"

namespace rpl::app::testing {
namespace {

TEST(TabRow, EveryVisibleTabFitsBesideTheDateButton) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    QTabBar* bar = form.PageControl1->tabBar();
    auto& corner = Find<QWidget>(form, "Panel5");
    for (const bool dated : {false, true}) {
        Find<QCheckBox>(form, "CheckBox3").setChecked(dated);
        QCoreApplication::processEvents();
        int last = -1;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i)) last = i;
        ASSERT_GE(last, 0);
        const QRect tab = bar->tabRect(last);
        const int cornerLeft = corner.mapTo(&form, QPoint(0, 0)).x();
        EXPECT_LE(bar->mapTo(&form, tab.topRight()).x(), cornerLeft)
            << "the last tab runs under the corner";
        EXPECT_LE(tab.right(), bar->width()) << "the last tab is scrolled out";
        if (auto* button = qobject_cast<QToolButton*>(&corner)) {
            EXPECT_EQ(button->text(),
                      dated ? form.DateTimePicker1->date().toString("dd/MM") : "Data");
        }
    }
}

// "Voa em:" opened from the corner takes a typed date at once, day first, in dd/mm/aaaa, with
// or without the slashes.
TEST(TabRow, TheOpenedDateTakesTypingAtOnceDayFirst) {
    Program program;
    program.CreateStore();
    TForm1& form = program.Open();
    form.DateTimePicker1->setDate(QDate(2027, 1, 1));
    EXPECT_EQ(form.DateTimePicker1->text(), "01/01/2027");
    for (const char* typed : {"25062026", "25/06/2026"}) {
        SCOPED_TRACE(typed);
        form.DateTimePicker1->setDate(QDate(2027, 1, 1));
        auto& corner = Find<QToolButton>(form, "Panel5");
        QTest::mouseClick(&corner, Qt::LeftButton);
        ASSERT_TRUE(Find<QWidget>(form, "DateFilterPanel").isVisible());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, typed);
        EXPECT_EQ(form.DateTimePicker1->date(), QDate(2026, 6, 25));
        Find<QWidget>(form, "DateFilterPanel").hide();
    }
}

}  // namespace
}  // namespace rpl::app::testing
