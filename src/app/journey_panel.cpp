/*
 * Shows the legs as text and reports clicks through the handlers, without reordering its own list.
 * Subir and Descer pass the selected row and its neighbour to the move handler, and the lines
 * change once the owner calls Show again. The controls are children of the panel, which deletes
 * them with itself.
 */
#include "app/journey_panel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

namespace rpl::app {
namespace {

// At 88 by 22, the columns at x 432 and 522 and the rows 24 apart leave 2 pixels between buttons.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(x, y, 88, 22);
    return b;
}

}  // namespace

JourneyPanel::JourneyPanel(QWidget* parent, Handlers handlers)
    : QFrame(parent), handlers_(std::move(handlers)) {
    setObjectName("Jornada");
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    ListaJornada = new QListWidget(this);
    ListaJornada->setObjectName("ListaJornada");
    ListaJornada->setGeometry(2, 2, 426, 76);
    TotaisJornada = new QLabel(this);
    TotaisJornada->setObjectName("TotaisJornada");
    TotaisJornada->setGeometry(4, 80, 610, 16);
    Subir = Button(this, "Subir", QStringLiteral("Subir"), 432, 2);
    Descer = Button(this, "Descer", QStringLiteral("Descer"), 432, 26);
    Limpar = Button(this, "Limpar", QStringLiteral("Limpar"), 432, 50);
    CopiarJornada = Button(this, "CopiarJornada", QStringLiteral("Copiar"), 522, 2);
    SimbriefJornada = Button(this, "SimbriefJornada", QStringLiteral("SimBrief"), 522, 26);
    SalvarJornada = Button(this, "SalvarJornada", QStringLiteral("phpVMS…"), 522, 50);
    SimbriefJornada->setToolTip(QStringLiteral("abre cada perna no SimBrief"));
    SalvarJornada->setToolTip(QStringLiteral("salva as pernas como arquivo de voos do phpVMS"));
    // The current row is -1 with nothing selected and 0 on the first leg; neither can move up.
    connect(Subir, &QPushButton::clicked, this, [this] {
        if (const int at = currentLeg(); at > 0) handlers_.move(at, at - 1);
    });
    // With three legs, row 1 moves to 2 and row 2 stays, as 2 + 1 is not below 3. The test for -1
    // is needed because -1 + 1 would pass the second one.
    connect(Descer, &QPushButton::clicked, this, [this] {
        if (const int at = currentLeg(); at >= 0 && at + 1 < ListaJornada->count())
            handlers_.move(at, at + 1);
    });
    connect(Limpar, &QPushButton::clicked, this, [this] { handlers_.clear(); });
    connect(CopiarJornada, &QPushButton::clicked, this, [this] { handlers_.copy(); });
    connect(SimbriefJornada, &QPushButton::clicked, this, [this] { handlers_.simbrief(); });
    connect(SalvarJornada, &QPushButton::clicked, this, [this] { handlers_.save(); });
}

void JourneyPanel::Show(const std::vector<std::string>& lines, const std::string& totals) {
    // Clearing the list loses the selection, so the row is read first and restored by number, not
    // by leg. Row 2 is not restored when only two lines come back.
    const int current = currentLeg();
    ListaJornada->clear();
    for (const std::string& line : lines) ListaJornada->addItem(QString::fromStdString(line));
    if (current >= 0 && current < ListaJornada->count()) ListaJornada->setCurrentRow(current);
    TotaisJornada->setText(QStringLiteral("Total: ") + QString::fromStdString(totals));
    // An empty journey hides the panel, which is why the keeper calls placed_ after Show in Load
    // and Keep.
    setVisible(!lines.empty());
}

int JourneyPanel::currentLeg() const { return ListaJornada->currentRow(); }
void JourneyPanel::SetCurrentLeg(int leg) { ListaJornada->setCurrentRow(leg); }

}  // namespace rpl::app
