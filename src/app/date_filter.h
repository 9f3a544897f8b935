// "Voa em:": only the flights that operate on a date, in the searches, the timetable and the
// draw. A small button in the tab row's free corner opens the box and the date, and shows the
// date in force, so the filter is never on unseen.
#pragma once

#include <chrono>
#include <optional>

class QCheckBox;
class QDateEdit;
class QTabWidget;
class QWidget;

namespace rpl::app {

struct DateFilter {
    QCheckBox* box;
    QDateEdit* date;
};

DateFilter MakeDateFilter(QWidget* window, QTabWidget* pages);
// The date when the box is checked.
std::optional<std::chrono::sys_days> FilterDate(const DateFilter& filter);

}  // namespace rpl::app
