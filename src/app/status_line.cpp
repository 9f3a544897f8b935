#include "app/status_line.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <algorithm>

namespace rpl::app {

StatusLine::StatusLine(QWidget* window, std::function<rpl::TimeView()> view)
    : window_(window), view_(std::move(view)), bar_(new QStatusBar(window)) {
    bar_->setObjectName("StatusBar1");
    bar_->setSizeGripEnabled(false);
    const int widths[4] = {200, 200, 50, 100};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(bar_);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
        panels_[i]->setMinimumWidth(widths[i]);
        if (i != 2) panels_[i]->setFixedWidth(widths[i]);
        bar_->addWidget(panels_[i], i == 2 ? 1 : 0);
    }
    cancel_ = new QPushButton(QStringLiteral("Cancelar"), bar_);
    cancel_->setObjectName("Cancelar");
    cancel_->setFixedHeight(17);
    bar_->addPermanentWidget(cancel_);
    cancel_->hide();
}

void StatusLine::Set(int panel, const QString& text) {
    panels_[panel]->setText(text);
    panels_[panel]->setToolTip(text);
    if (panel != 3) ShowTimeMode();
}

QString StatusLine::text(int panel) const { return panels_[panel]->text(); }

void StatusLine::ShowTimeMode() {
    // The offset in force ("Hora local: UTC−3") or the aerodromes' own times, so a pilot knows
    // the times are not UTC. The count comes first: where both do not fit in full (the window
    // at its least width) the note drops its "Hora local: ", the whole text in its tool tip.
    // Where even the short note does not fit beside the count, the first two panels give up
    // what their texts leave free of their 200 pixels, so that no panel is cut.
    const rpl::TimeView view = view_();
    const QString full = QString::fromStdString(rpl::TimeModeStatusText(view));
    const QString brief = QString::fromStdString(rpl::TimeModeShortText(view));
    const QFontMetrics metrics = panels_[3]->fontMetrics();
    constexpr int kPad = 8;
    const auto need = [&](const QString& text) { return metrics.horizontalAdvance(text) + kPad; };
    int widths[2] = {200, 200};
    const auto spare = [&] {
        return window_->width() - 1 - widths[0] - widths[1] - need(panels_[2]->text()) - 3 * kPad;
    };
    for (int i = 0; i < 2 && spare() < need(brief); ++i)
        widths[i] =
            std::max(std::min(200, need(panels_[i]->text())), widths[i] - (need(brief) - spare()));
    for (int i = 0; i < 2; ++i) panels_[i]->setFixedWidth(widths[i]);
    const QString& shown = need(full) <= spare() ? full : brief;
    panels_[3]->setText(shown);
    panels_[3]->setToolTip(full);
    panels_[3]->setFixedWidth(need(shown));
}

void StatusLine::Place(int dw, int dh) { bar_->setGeometry(1, 393 + dh, 624 + dw, 19); }

}  // namespace rpl::app
