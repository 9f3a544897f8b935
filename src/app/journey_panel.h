// The journey under the grid: the legs in a list, their totals, and the buttons that reorder,
// clear, copy, open in SimBrief and save them. The window gives it the lines and the handlers.
#pragma once

#include <QtWidgets/QFrame>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace rpl::app {

class JourneyPanel : public QFrame {
  public:
    static constexpr int kHeight = 100;

    struct Handlers {
        std::function<void(int from, int to)> move;
        std::function<void()> clear, copy, simbrief, save;
    };
    JourneyPanel(QWidget* parent, Handlers handlers);

    void Show(const std::vector<std::string>& lines, const std::string& totals);
    int currentLeg() const;
    void SetCurrentLeg(int leg);

    QListWidget* ListaJornada;
    QLabel* TotaisJornada;
    QPushButton* Subir;
    QPushButton* Descer;
    QPushButton* Limpar;
    QPushButton* CopiarJornada;
    QPushButton* SimbriefJornada;
    QPushButton* SalvarJornada;

  private:
    Handlers handlers_;
};

}  // namespace rpl::app
