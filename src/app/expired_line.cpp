#include "app/expired_line.h"

#include <QtWidgets/QLabel>

namespace rpl::app {

QLabel* ShowExpiredLine(QWidget* window, const std::string& text, std::function<void()> update,
                        std::function<void()> hidden) {
    auto* line = new QLabel(window);
    line->setObjectName("ExpiredLine");
    line->setTextFormat(Qt::RichText);
    line->setText(
        QString::fromStdString(text).toHtmlEscaped() +
        QStringLiteral(
            " — <a href=\"atualizar\">Atualizar voos</a> &nbsp; <a href=\"fechar\">fechar</a>"));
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
