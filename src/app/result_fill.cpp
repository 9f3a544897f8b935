#include "app/result_fill.h"

#include <QtCore/QMetaObject>
#include <QtWidgets/QPushButton>
#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "app/busy_state.h"
#include "app/result_grid.h"
#include "app/shared_result.h"
#include "app/status_line.h"
#include "app/task_runner.h"
#include "app/window_store.h"
#include "core/queries/searches.h"

namespace rpl::app {
namespace {

// What a fill's thread hands the window of the rows it reads: the paged result's shell first
// (its columns, its source, the count when known), then the new keys now and then (with the
// count once it is known), with the cells of the first page until it is whole: the window then
// paints its first screen without asking the connection that the fill keeps busy.
using KeysRead =
    std::function<void(std::vector<std::int64_t> keys, std::optional<std::size_t> expected,
                       std::shared_ptr<const rpl::ResultSet> page)>;

class FillSender {
  public:
    FillSender(const TaskContext& task, const rpl::ResultSet& into,
               std::function<void(rpl::ResultSet shell)> shell, KeysRead keys)
        : task_(task), into_(into), shell_(std::move(shell)), keys_(std::move(keys)) {}

    // The first keys at once, then about every 30 ms; all that is left when forced. A call
    // carries at most kMostKeys, and none is posted before the window took the one before:
    // calls queued meanwhile would run in one go, the window standing still for all of them.
    void Batch(bool force) {
        if (!into_.paged()) return;  // a result held whole goes at the end
        if (!shellSent_) {
            shellSent_ = true;
            task_.Post([shell = shell_, rows = std::make_shared<rpl::ResultSet>(into_.Shell())] {
                shell(std::move(*rows));
            });
        }
        while (into_.rowCount() > sent_) {
            if (!taken_->load() && !(force && AwaitTaken())) return;
            const auto now = std::chrono::steady_clock::now();
            const std::size_t waiting = into_.rowCount() - sent_;
            if (!force && sent_ > 0 && waiting < kMostKeys &&
                now - last_ < std::chrono::milliseconds(30))
                return;
            Send(std::min(waiting, kMostKeys), now);
            if (!force) return;
        }
    }

  private:
    // A window going drops what was posted (and cancels the task first): then no wait.
    bool AwaitTaken() const {
        while (!taken_->load()) {
            if (task_.cancel().raised()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    void Send(std::size_t count, std::chrono::steady_clock::time_point now) {
        std::vector<std::int64_t> keys(count);
        for (std::size_t i = 0; i < count; ++i) keys[i] = into_.key(sent_ + i);
        std::shared_ptr<const rpl::ResultSet> page;
        if (sent_ < kFirstPageRows) page = into_.FirstPage();
        sent_ += count;
        last_ = now;
        taken_->store(false);
        // Taken before the keys are added: a call posted meanwhile waits for the next round.
        task_.Post([add = keys_, keys = std::move(keys), expected = into_.expectedRows(), page,
                    taken = taken_]() mutable {
            taken->store(true);
            add(std::move(keys), expected, page);
        });
    }

    const TaskContext& task_;
    const rpl::ResultSet& into_;
    std::function<void(rpl::ResultSet shell)> shell_;
    static constexpr std::size_t kFirstPageRows = 128;
    // About 10 ms of the window's time (the keys and the grid's new rows) on a loaded machine.
    static constexpr std::size_t kMostKeys = 262144;
    KeysRead keys_;
    bool shellSent_ = false;
    std::size_t sent_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::shared_ptr<std::atomic<bool>> taken_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace

void ResultFill::Fill(const std::vector<QPushButton*>& buttons, GridHost::PagedFill fill,
                      std::function<void()> done) {
    if (busy_.RefuseIfBusy()) return;
    result_.Begin();
    auto stop = std::make_shared<std::atomic<bool>>(false);
    stop_ = stop;
    ResultGrid& grid = *result_.grid();
    rpl::ResultSet& shown = result_.rows();
    grid.StartFill();
    const QString panel = status_.text(2);
    const auto shell = [&shown, &grid, this](rpl::ResultSet rows) {
        shown = std::move(rows);
        if (shown.expectedRows().value_or(0) > 0)
            status_.Set(2, QString::fromStdString(rpl::FoundText(*shown.expectedRows())));
        grid.Append();
    };
    const auto keys = [&shown, &grid](std::vector<std::int64_t> added,
                                      std::optional<std::size_t> expected,
                                      std::shared_ptr<const rpl::ResultSet> page) {
        // Room for every key once their count is known: a list grown by copies would hold the
        // window up to a copy of all the keys so far.
        if (expected) shown.reserve(*expected, 0);
        for (const std::int64_t key : added) shown.appendKey(key);
        shown.KeepFirstPage(std::move(page));
        grid.Append();
        if (!shown.empty()) grid.setVisible(true);
    };
    const auto whole = [&shown, &grid](rpl::ResultSet rows) {
        shown = std::move(rows);
        grid.Append();
        if (!shown.empty()) grid.setVisible(true);
    };
    busy_.Start(
        buttons, store_.ForTask(),
        [fill = std::move(fill), stop, shell, keys, whole](TaskContext& task) {
            rpl::ResultSet into;
            FillSender sender(task, into, shell, keys);
            const rpl::PagedRun run{[&] { sender.Batch(false); }, [&] { return stop->load(); },
                                    &task.cancel()};
            fill(task.store(), into, run);
            sender.Batch(true);
            if (!into.paged())
                task.Post([whole, rows = std::make_shared<rpl::ResultSet>(std::move(into))] {
                    whole(std::move(*rows));
                });
        },
        {},
        [this, panel, done = std::move(done)](std::exception_ptr failure) {
            // A fill only reads: a Cancelar clicked after its last row but before its end was
            // taken still drops what it read, as the user asked.
            if (!failure && busy_.tasks().cancelAsked())
                failure = std::make_exception_ptr(rpl::Cancelled());
            result_.grid()->FinishFill(failure != nullptr);
            if (failure) {
                result_.Close();
                status_.Set(2, panel);
                busy_.RunGuarded([&] { std::rethrow_exception(failure); });
                return;
            }
            RunSorts(done);
        });
}

void ResultFill::RunSorts(std::function<void()> done) {
    ResultGrid& grid = *result_.grid();
    const std::optional<std::string> next = grid.TakePendingSort();
    if (!next) {
        grid.EndFill();
        busy_.RunGuarded(done);
        return;
    }
    rpl::ResultSet& rows = result_.rows();
    if (!rows.paged()) {
        // Rows held whole sort in memory, at once.
        busy_.RunGuarded([&] { grid.Resort([&] { rows.setSortText(*next); }); });
        RunSorts(std::move(done));
        return;
    }
    // A paged result's keys come from its own connection, on a thread of their own; the rows
    // stay as they were until then.
    auto sorted = std::make_shared<rpl::ResultSet::Sorted>();
    try {
        *sorted = rows.SortOf(*next);
    } catch (...) {
        grid.EndFill();
        busy_.RunGuarded([] { throw; });
        return;
    }
    busy_.tasks().Start(
        store_.ForTask(), [sorted](TaskContext&) { sorted->Read(); }, {},
        [this, sorted, done = std::move(done)](std::exception_ptr failure) mutable {
            ResultGrid& grid = *result_.grid();
            if (failure) {
                grid.EndFill();
                busy_.RunGuarded([&] { std::rethrow_exception(failure); });
                return;
            }
            grid.Resort([&] { result_.rows().setSorted(std::move(*sorted)); });
            RunSorts(std::move(done));
        });
}

void ResultFill::TitleClick(int column) {
    ResultGrid& grid = *result_.grid();
    // During a fill or its sorts the grid only notes the click (and the fill stops reading:
    // the sort reads the rows anew in its order).
    if (grid.filling()) {
        grid.TitleClick(column);
        if (stop_) stop_->store(true);
        return;
    }
    if (!result_.rows().paged()) {
        grid.TitleClick(column);
        return;
    }
    grid.StartSorts();
    grid.TitleClick(column);
    RunSorts([] {});
}

void ResultFill::ViewChanged(QObject* window, std::function<void()> again) {
    if (!result_.Stale(result_.now())) return;
    if (!result_.remake()) {
        status_.Set(2, QString::fromStdString(rpl::StaleTimesText(result_.view(), result_.now())));
        return;
    }
    QMetaObject::invokeMethod(
        window,
        [this, window, again = std::move(again)] {
            if (!result_.remake() || result_.rows().empty() ||
                rpl::SameTimes(result_.view(), result_.now()))
                return;
            // A change of the offset during a task is no second task.
            if (busy_.busy()) {
                busy_.AfterTask(window, again);
                return;
            }
            const std::function<void()> remake = result_.remake();  // the remake replaces it
            busy_.RunIfIdle(remake);
        },
        Qt::QueuedConnection);
}

}  // namespace rpl::app
