#include "app/flight_card_dialog.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

#include "app/dialogs.h"

namespace rpl::app {

FlightCardDialog::FlightCardDialog(rpl::FlightCard card, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), card_(std::move(card)), dialogs_(dialogs) {
    setObjectName("FlightCard");
    setWindowTitle(QStringLiteral("Detalhes do voo"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* buttons = new QDialogButtonBox;
    Copiar = buttons->addButton(QStringLiteral("Copiar"), QDialogButtonBox::ActionRole);
    Simbrief =
        buttons->addButton(QStringLiteral("Abrir no SimBrief"), QDialogButtonBox::ActionRole);
    Fechar = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    Copiar->setObjectName("Copiar");
    Simbrief->setObjectName("Simbrief");
    Fechar->setObjectName("Fechar");
    connect(Copiar, &QPushButton::clicked, this, [this] { CopiarClick(); });
    connect(Simbrief, &QPushButton::clicked, this, [this] { SimbriefClick(); });
    connect(Fechar, &QPushButton::clicked, this, &QDialog::close);
    // The fields scroll inside the card: a hand-edited store may hold a route of thousands of
    // characters, which would push the buttons off the screen.
    scroll_ = new QScrollArea;
    scroll_->setObjectName("FlightCardFields");
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ShowFields();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll_);
    layout->addWidget(buttons);
}

void FlightCardDialog::ShowFields() {
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    for (const auto& line : card_.lines) {
        auto* value = new QLabel(QString::fromStdString(line.valor));
        value->setObjectName(QString::fromUtf8(line.campo));
        // A remark is the carrier's text, never markup: "<b>" shows as typed.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        // Routes run to hundreds of characters: they wrap within a pilot's reading width.
        value->setMinimumWidth(420);
        form->addRow(QString::fromUtf8(line.label) + ':', value);
    }
    Simbrief->setToolTip(QString::fromStdString(card_.departureDay
                                                    ? rpl::SimbriefAddress(card_.dispatch)
                                                    : std::string(rpl::kNoDispatchDateText)));
    // As tall as the fields, up to what a screen holds.
    fields->adjustSize();
    scroll_->setMinimumWidth(fields->sizeHint().width() + 24);
    scroll_->setMinimumHeight(std::min(fields->sizeHint().height(), 600));
    scroll_->setWidget(fields);  // the earlier card's fields go
}

void FlightCardDialog::SetCard(rpl::FlightCard card) {
    card_ = std::move(card);
    ShowFields();
    adjustSize();
    show();  // also when it was hidden rather than closed
    raise();
    activateWindow();
}

void FlightCardDialog::PlaceBeside(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) return;
    adjustSize();
    move(CardPlace(frameGeometry().size(), window.frameGeometry(), screen->availableGeometry())
             .topLeft());
}

QRect CardPlace(QSize card, const QRect& window, const QRect& screen) {
    const int right = screen.right() - window.right();
    const int left = window.left() - screen.left();
    int x;
    if (right >= card.width())
        x = window.right() + 1;
    else if (left >= card.width())
        x = window.left() - card.width();
    else
        x = right >= left ? screen.right() + 1 - card.width() : screen.left();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - card.width()));
    const int y = std::clamp(window.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - card.height()));
    return {QPoint(x, y), card};
}

void FlightCardDialog::CopiarClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(card_.Text()));
}

void FlightCardDialog::SimbriefClick() {
    // Past the data's last date there is no day to plan the flight for: today's would be a lie.
    if (!card_.departureDay) return dialogs_.Message(QString::fromUtf8(rpl::kNoDispatchDateText));
    dialogs_.OpenUrl(QString::fromStdString(rpl::SimbriefAddress(card_.dispatch)));
}

}  // namespace rpl::app
