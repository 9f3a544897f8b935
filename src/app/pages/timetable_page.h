// TabSheet4 "Time Table ": the timetable of one aerodrome, its print preview, and the fill
// of hora alone ("MONTA", hidden).
#pragma once

#include <cstddef>

#include "app/pages/page.h"
#include "app/pages/page_host.h"
#include "core/queries/timetable.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace rpl::app {

class RadioGroup;

class TimetableHost : public virtual StoreHost, public virtual GridHost {
  public:
    // The report's print preview of the shared result; an error when there is no report.
    virtual void PreviewReport() = 0;

  protected:
    ~TimetableHost() = default;
};

class TimetablePage : public PageOf<TimetableHost> {
  public:
    explicit TimetablePage(TimetableHost& host);
    void Shown() override { TabSheet4Show(); }

    // A timetable built elsewhere (the build of every aerodrome) is in the shared result, with
    // that many rows: printing, the grid and Label5 follow it.
    void ShowBuilt(std::size_t rows);

    void TabSheet4Show();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn9Click();
    // "Próximas partidas": the flights leaving the aerodrome of Edit4 in the next hours.
    void PartidasClick();

    QLabel* Label9;
    QLineEdit* Edit4;
    QLabel* Label5;
    QGroupBox* GroupBox1;
    QLineEdit* Edit9;
    QGroupBox* GroupBox2;
    QLineEdit* Edit8;
    QPushButton* BitBtn2;  // "Imprimir": enabled exactly when the last timetable had rows
    QPushButton* BitBtn1;
    RadioGroup* radiogroup1;
    QPushButton* BitBtn9;  // hidden
    QToolButton* Partidas;

  private:
    // The timetable of a checked input into the shared result.
    void Build(const rpl::TimetableInput& input);
};

}  // namespace rpl::app
