#include "app/expired_line.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QLabel>

namespace rpl::app {
namespace {

// Reached by Tab, its first link is taken at once (by Shift+Tab its last), so that Enter
// follows it; Tab again moves to the other link, then out.
class LinksLine : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void focusInEvent(QFocusEvent* e) override {
        QLabel::focusInEvent(e);
        if (e->reason() == Qt::TabFocusReason) focusNextPrevChild(true);
        if (e->reason() == Qt::BacktabFocusReason) focusNextPrevChild(false);
    }
};

}  // namespace

QLabel* ShowExpiredLine(QWidget* window, const std::string& text, std::function<void()> update,
                        std::function<void()> hidden) {
    QLabel* line = new LinksLine(window);
    line->setObjectName("ExpiredLine");
    line->setTextFormat(Qt::RichText);
    line->setText(
        QString::fromStdString(text).toHtmlEscaped() +
        QStringLiteral(
            " — <a href=\"atualizar\">Atualizar voos</a> &nbsp; <a href=\"fechar\">fechar</a>"));
    // Tab reaches its links and Enter follows one, as a click does; no click gives it the focus.
    line->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    line->setFocusPolicy(Qt::TabFocus);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QStringLiteral("background: #fff3c4; padding: 2px 6px;"));
    line->setGeometry(0, 72, window->width(), kExpiredLineHeight);
    QObject::connect(
        line, &QLabel::linkActivated, window,
        [line, update = std::move(update), hidden = std::move(hidden)](const QString& link) {
            line->hide();
            hidden();
            if (link == QStringLiteral("atualizar")) update();
        });
    line->show();
    line->raise();
    return line;
}

}  // namespace rpl::app
