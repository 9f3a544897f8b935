#include "app/flight_card_dialog.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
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
    // The fields scroll inside the card: a hand-edited store may hold a route of thousands of
    // characters, which would push the buttons off the screen.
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
    auto* buttons = new QDialogButtonBox;
    Copiar = buttons->addButton(QStringLiteral("Copiar"), QDialogButtonBox::ActionRole);
    Simbrief =
        buttons->addButton(QStringLiteral("Abrir no SimBrief"), QDialogButtonBox::ActionRole);
    Fechar = buttons->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    Copiar->setObjectName("Copiar");
    Simbrief->setObjectName("Simbrief");
    Fechar->setObjectName("Fechar");
    Simbrief->setToolTip(QString::fromStdString(rpl::SimbriefAddress(card_.dispatch)));
    connect(Copiar, &QPushButton::clicked, this, [this] { CopiarClick(); });
    connect(Simbrief, &QPushButton::clicked, this, [this] { SimbriefClick(); });
    connect(Fechar, &QPushButton::clicked, this, &QDialog::close);
    auto* scroll = new QScrollArea;
    scroll->setObjectName("FlightCardFields");
    scroll->setWidget(fields);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As tall as the fields, up to what a screen holds.
    fields->adjustSize();
    scroll->setMinimumWidth(fields->sizeHint().width() + 24);
    scroll->setMinimumHeight(std::min(fields->sizeHint().height(), 600));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll);
    layout->addWidget(buttons);
}

void FlightCardDialog::CopiarClick() {
    QGuiApplication::clipboard()->setText(QString::fromStdString(card_.Text()));
}

void FlightCardDialog::SimbriefClick() {
    dialogs_.OpenUrl(QString::fromStdString(rpl::SimbriefAddress(card_.dispatch)));
}

}  // namespace rpl::app
