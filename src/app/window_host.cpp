/*
 * Carries the pages' requests to the form's parts: busy state, result, grid, status panels,
 * journey and report. Many calls only forward. Search and Plan keep a sequence: close the old
 * result, bind the columns, then start a paged fill, whose first callback reads rows through the
 * store it is given and whose second sets the title, shows the count and stores how to repeat the
 * run. Closing has to come first, since it wipes title and remake.
 */
#include "app/window_host.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/busy_state.h"
#include "app/controls.h"
#include "app/journey_keeper.h"
#include "app/result_fill.h"
#include "app/result_grid.h"
#include "app/shared_result.h"
#include "app/status_line.h"
#include "core/error.h"
#include "core/output/report_title.h"
#include "core/queries/paged_search.h"
#include "core/queries/searches.h"

namespace rpl::app {

Dialogs& WindowHost::dialogs() { return form_.dialogs_; }

void WindowHost::RunGuarded(const std::function<void()>& handler) {
    form_.busy_->RunGuarded(handler);
}

void WindowHost::RunIfIdle(const std::function<void()>& handler) {
    form_.busy_->RunIfIdle(handler);
}

void WindowHost::RunLong(QPushButton* button, LongWork work, std::function<void()> done) {
    form_.busy_->RunLong(button, form_.store_.ForTask(), std::move(work), std::move(done));
}

rpl::Store& WindowHost::store() { return form_.store(); }
int WindowHost::Fuso() const { return form_.Fuso(); }
void WindowHost::setFuso(int fuso) { form_.setFuso(fuso); }
rpl::TimeView WindowHost::View() const { return form_.View(); }
void WindowHost::setAerodromeTime(bool aerodrome) { form_.setAerodromeTime(aerodrome); }
const std::filesystem::path& WindowHost::programDir() const { return form_.programDir_; }
const std::string& WindowHost::server() const { return form_.server_; }
const rpl::ResultSet& WindowHost::ADOQuery1() const { return form_.ADOQuery1(); }
void WindowHost::CloseResult() { form_.result_->Close(); }
void WindowHost::OpenResult(rpl::ResultSet rows) { form_.result_->Open(std::move(rows)); }
void WindowHost::SetResultTitle(std::string title) { form_.result_->SetTitle(std::move(title)); }
void WindowHost::SetRemake(std::function<void()> remake) {
    form_.result_->SetRemake(std::move(remake));
}

void WindowHost::FillPaged(std::vector<QPushButton*> buttons, PagedFill fill,
                           std::function<void()> done) {
    form_.fill_->Fill(buttons, std::move(fill), std::move(done));
}

void WindowHost::BindColumns(std::span<const rpl::GridColumn> layout) {
    form_.SMDBGrid1->SetColumns(layout);
    form_.SMDBGrid1->resultModel()->setUtcDaysTitle(form_.aerodromeTime_);
}

// Settles the grid and the third panel from the rows now held: with none the grid is hidden and
// the panel reads the no-results text, with 12 it is shown and the panel gets FoundText(12).
bool WindowHost::ShowFound() {
    const bool found = !ADOQuery1().empty();
    ShowGrid(found);
    SetPanel(2, QString::fromStdString(found ? rpl::FoundText(ADOQuery1().rowCount())
                                             : std::string(rpl::kNoResultsText)));
    return found;
}

void WindowHost::ShowGrid(bool visible) { form_.SMDBGrid1->setVisible(visible); }
void WindowHost::SetPanel(int panel, const QString& text) { form_.SetPanel(panel, text); }
QWidget* WindowHost::resultArea() { return &form_; }

void WindowHost::Search(const rpl::SearchInput& input, const SearchControls& controls) {
    // Checked before anything is touched, so a refused input leaves the earlier result, its
    // columns and its title as they were.
    if (const auto refusal = rpl::CheckSearch(input)) {
        Refuse(*this, *refusal, controls.first, controls.second);
        return;
    }
    if (controls.label != nullptr) SetLabelText(controls.label, controls.labelText);
    CloseResult();
    // A search over every flight takes seconds: it reads on a thread of its own, and the grid
    // shows the rows as they come.
    BindColumns(rpl::FlightLayout(input.whole));
    // The view is read here and copied into the fill, which runs on another thread and so need not
    // go back to the form for it. The input is copied too, since the caller's object may be gone
    // by then.
    FillPaged(
        {controls.button},
        [input, view = View()](rpl::Store& store, rpl::ResultSet& into, const rpl::PagedRun& run) {
            rpl::PageSearch(store, input, view, into, run);
        },
        [this, input, controls] {
            SetResultTitle(rpl::SearchTitle(input));
            ShowFound();
            // A repeat runs the whole search again with the same input but reads View() afresh,
            // which is how the times move to a new view.
            SetRemake([this, input, controls] { Search(input, controls); });
        });
}

// Like Search, but with no check of the input and no label to set.
void WindowHost::Plan(const rpl::PlanInput& input, const SearchControls& controls) {
    CloseResult();
    BindColumns(rpl::PlanLayout());
    FillPaged(
        {controls.button},
        [input, view = View()](rpl::Store& store, rpl::ResultSet& into, const rpl::PagedRun& run) {
            rpl::PagePlan(store, input, view, into, run);
        },
        [this, input, controls] {
            SetResultTitle(rpl::kPlanTitle);
            ShowFound();
            SetRemake([this, input, controls] { Plan(input, controls); });
        });
}

void WindowHost::Note(const std::string& text) {
    // Adds to the panel's present text, so it belongs after ShowFound, which would overwrite it.
    SetPanel(2, form_.panelText(2) + QStringLiteral(" — ") + QString::fromStdString(text));
}

void WindowHost::AddToJourney() {
    // With no current cell the index is invalid and the row passed on is -1.
    form_.journey_->AddRow(ADOQuery1(), form_.SMDBGrid1->currentIndex().row());
}

void WindowHost::AddDrawnLeg() { form_.journey_->AddDrawn(ADOQuery1()); }

std::optional<rpl::AfterArrival> WindowHost::AfterJourney() const {
    return form_.journey_->AfterLastLeg();
}

void WindowHost::PreviewReport() {
    // The report form may be absent; the caller then gets an Error instead of a null dereference.
    if (!form_.form2_) throw rpl::Error("O relatório não está disponível");
    form_.form2_->Preview(&form_, *this);
}

void WindowHost::TimetableBuilt(std::size_t rows) { form_.TabSheet4->ShowBuilt(rows); }

}  // namespace rpl::app
