/*
 * Builds a bar of three sunken labels and reads or replaces the text of one by its index, counted
 * from 0.
 */
#include "app/status_bar.h"

#include <QLabel>

namespace rpl::app {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusBar1"));
    setSizeGripEnabled(false);
    setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i + 1));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(2, 0, 2, 0);
        // Only the third panel has stretch 1, so it takes up width changes.
        if (i < 2) panel->setFixedWidth(200);
        addWidget(panel, i < 2 ? 0 : 1);
        panels_[i] = panel;
    }
}

// An index outside 0 to 2 throws std::out_of_range.
void StatusBar::SetPanelText(int panel, const std::string& text) {
    panels_.at(panel)->setText(QString::fromStdString(text));
}

QString StatusBar::PanelText(int panel) const { return panels_.at(panel)->text(); }

}  // namespace rpl::app
