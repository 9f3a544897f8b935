/*
 * Puts the busy gate in front of handlers wired through OnClick and OnEnter, and shows a refusal
 * before moving the focus.
 */
#include "app/pages/page_host.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>

#include "app/controls.h"
#include "app/dialogs.h"

namespace rpl::app {

void PageHost::OnClick(QAbstractButton* button, std::function<void()> handler) {
    // The button is also the context object, so the connection ends with it.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [this, handler = std::move(handler)] { RunIfIdle(handler); });
}

void PageHost::OnEnter(QLineEdit* edit, std::function<void()> handler) {
    OnEnterKey(edit, [this, handler = std::move(handler)] { RunIfIdle(handler); });
}

void Refuse(PageHost& host, const rpl::Refusal& refusal, QWidget* first, QWidget* second) {
    host.dialogs().Message(QString::fromStdString(refusal.message));
    // A refusal that names the second edit falls back to first when the caller gave no second.
    QWidget* focus = refusal.focus == rpl::InputField::Second && second ? second : first;
    if (focus != nullptr) focus->setFocus();
}

}  // namespace rpl::app
