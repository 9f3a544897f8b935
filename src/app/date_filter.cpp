/*
 * Builds a tab-row button that opens a popup with a check box and a date, and reads the two back
 * as an optional date. The button's text, weight and tool tip follow both fields through one
 * lambda, so the choice can be read while the popup is closed. MakeDateFilter returns the two
 * fields, and FilterDate takes them whenever a date is needed.
 */
#include "app/date_filter.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include "app/controls.h"

namespace rpl::app {

DateFilter MakeDateFilter(QWidget* window, QTabWidget* pages) {
    // With the fields themselves in the tab row, the last tabs would go behind the tab bar's
    // scroll arrows at the window's size.
    auto* corner = new QToolButton(pages);
    corner->setObjectName("Panel5");
    corner->setAutoRaise(true);
    // Qt::Popup makes the panel a top-level window that closes on a click outside it; `window`
    // still owns it.
    auto* panel = new QFrame(window, Qt::Popup);
    panel->setObjectName("DateFilterPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(4);
    auto* box = new QCheckBox(QStringLiteral("Voa em:"), panel);
    box->setObjectName("CheckBox3");
    box->setToolTip(QStringLiteral(
        "só os voos que operam nesta data (a data local de partida) nas pesquisas, no time table "
        "e no sorteio"));
    auto* date = new QDateEdit(QDate::currentDate(), panel);
    date->setObjectName("DateTimePicker1");
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    TypeSlashesAsRead(date);
    row->addWidget(box);
    row->addWidget(date);
    panel->hide();
    // Captures the pointers by value, since it runs long after this function has returned. With
    // the box checked and 25/06/2026 chosen the button reads "25/06" in bold.
    const auto show = [box, date, corner] {
        const bool on = box->isChecked();
        QFont font = corner->font();
        font.setBold(on);
        corner->setFont(font);
        corner->setText(on ? date->date().toString(QStringLiteral("dd/MM"))
                           : QStringLiteral("Data"));
        corner->setToolTip(
            on ? QStringLiteral("Voa em: %1")
                     .arg(date->date().toString(QStringLiteral("dd/MM/yyyy")))
               : QStringLiteral("Voa em: só os voos que operam numa data (desligado)"));
    };
    // The signals below fire on changes only, so without this first call the button would start
    // with no text.
    show();
    QObject::connect(box, &QCheckBox::toggled, window, show);
    QObject::connect(date, &QDateEdit::dateChanged, window, show);
    QObject::connect(corner, &QToolButton::clicked, window, [date, corner, panel] {
        // The size has to be settled before the move, which uses the panel's width to line up the
        // right edges: a button 40 wide and a panel 160 wide give x = -120 from the button.
        panel->adjustSize();
        panel->move(
            corner->mapToGlobal(QPoint(corner->width() - panel->width(), corner->height())));
        panel->show();
        // The date takes typing at once, day first: "25062026" or "25/06/2026".
        date->setFocus(Qt::PopupFocusReason);
        date->setSelectedSection(QDateTimeEdit::DaySection);
    });
    pages->setCornerWidget(corner, Qt::TopRightCorner);
    return {box, date};
}

std::optional<std::chrono::sys_days> FilterDate(const DateFilter& filter) {
    if (!filter.box->isChecked()) return std::nullopt;
    const QDate d = filter.date->date();
    // QDate and chrono both count months and days from 1, so the numbers pass unchanged, and no
    // time zone enters that could shift the day.
    return std::chrono::sys_days(std::chrono::year(d.year()) /
                                 std::chrono::month(static_cast<unsigned>(d.month())) /
                                 std::chrono::day(static_cast<unsigned>(d.day())));
}

}  // namespace rpl::app
