// rpl_bench_window: the window's figures, on a program folder that holds cs.sss.
//
//   rpl_bench_window startup DIR   from the entry to the first paint of the main window
//   rpl_bench_window grid DIR      then the empty route search put into the grid: from the
//                                  click to the grid's first paint with the rows, and the
//                                  longest time the event loop stood still meanwhile; then
//                                  the grid scrolled to several places (the longest scroll to
//                                  its paint), a title click on "dep" after the fill (to the
//                                  sorted rows' paint) and the same search again with the
//                                  click while its rows still come
//   rpl_bench_window task DIR import|build|export
//                                  long work off the window's thread ("PASSO 2 - IMPORTA TUDO"
//                                  of the carrier files in DIR/rpl, the timetable build of
//                                  every aerodrome, the export): from the click to its end, and
//                                  the longest time the event loop stood still meanwhile
//   rpl_bench_window first DIR tipo TEXT | timetable ICAO | od ORIGIN DEST | rota TEXT |
//                                  plano [TIPO]
//                                  the type search, the timetable, the origin-destination
//                                  search, the route search or the planning page (nothing asked,
//                                  or the type): from the click to the grid's first paint with
//                                  rows and to its paint with all rows
//
// Results are "key=value" lines on stdout. Any Qt platform does; bench/run uses offscreen.
#include <sys/resource.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/Unit2.h"
#include "app/dialogs.h"
#include "app/pages/export_page.h"
#include "app/pages/maintenance_page.h"
#include "app/pages/search_page.h"
#include "app/result_grid.h"
#include "app/task_runner.h"
#include "core/acquisition/carrier_set.h"
#include "core/store/store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Calls `seen` at every paint of `widget`, before the paint is handled.
class EveryPaint : public QObject {
  public:
    EveryPaint(QWidget* widget, std::function<void()> seen) : seen_(std::move(seen)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen_();
        return false;
    }

  private:
    std::function<void()> seen_;
};

// Calls `then` once, right after the first paint of `widget` has been handled.
class FirstPaint : public QObject {
  public:
    FirstPaint(QWidget* widget, std::function<void()> then) : then_(std::move(then)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) {
            watched->removeEventFilter(this);
            auto then = std::move(then_);
            then_ = nullptr;
            QTimer::singleShot(0, std::move(then));
        }
        return false;
    }

  private:
    std::function<void()> then_;
};

// Runs `then` once the window's long work (a fill, then the sorts clicked during it) has ended.
void AfterTasks(rpl::app::TaskRunner& tasks, std::function<void()> then) {
    if (!tasks.running()) {
        QTimer::singleShot(0, std::move(then));
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&tasks, &rpl::app::TaskRunner::taskEnded, [&tasks, then, connection] {
            QObject::disconnect(*connection);
            // The end of a fill may start its sort: looked at once the end has been handled.
            QTimer::singleShot(0, [&tasks, then] { AfterTasks(tasks, then); });
        });
}

long ResidentKib() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    const auto entry = Clock::now();
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string work = mode == "first" && argc >= 4 ? argv[3] : "";
    const std::vector<std::string> texts(argv + std::min(argc, 4), argv + argc);
    const std::string task = mode == "task" && argc == 4 ? argv[3] : "";
    const bool firstWork =
        ((work == "tipo" || work == "timetable" || work == "rota") && texts.size() == 1) ||
        (work == "od" && texts.size() == 2) || (work == "plano" && texts.size() <= 1);
    if (!(argc == 3 && (mode == "startup" || mode == "grid")) && !firstWork &&
        !(task == "import" || task == "build" || task == "export")) {
        std::fprintf(stderr,
                     "usage: rpl_bench_window startup|grid DIR | first DIR tipo|timetable|rota "
                     "TEXT | first DIR od ORIGIN DEST | first DIR plano [TIPO] | "
                     "task DIR import|build|export\n");
        return 2;
    }
    const bool grid = mode == "grid";
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    rpl::app::RecordingDialogs dialogs;
    rpl::app::TForm1 form1(argv[2], std::string(rpl::kDefaultServer), dialogs);
    form1.show();
    rpl::app::TForm2 form2(form1.sharedResult());
    form1.SetReportForm(&form2);
    rpl::app::TaskRunner& tasks = *form1.findChild<rpl::app::TaskRunner*>("Tasks");

    int status = 0;
    auto report = [&](const std::string& text) { std::fputs(text.c_str(), stdout); };
    auto finish = [&] {
        for (const auto& e : dialogs.errors)
            std::fprintf(stderr, "error box: %s\n", e.toStdString().c_str());
        for (const auto& m : dialogs.messages)
            std::fprintf(stderr, "message: %s\n", m.toStdString().c_str());
        if (!dialogs.errors.empty() || !dialogs.messages.empty()) status = 1;
        report("peak_kib=" + std::to_string(PeakKib()) + "\n");
        QApplication::quit();
    };

    // The grid's part: the route page, an empty text, a click on "Consultar".
    QElapsedTimer tick;
    qint64 longestStall = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, tick.restart()); });
    Clock::time_point clicked;
    long residentBefore = 0;
    std::unique_ptr<FirstPaint> gridPainted;
    // The first screen: the grid's first paint with rows in it, while the search still runs.
    double firstScreen = -1;
    EveryPaint screen(form1.SMDBGrid1->viewport(), [&] {
        if (firstScreen < 0 && clicked != Clock::time_point{} &&
            form1.SMDBGrid1->model()->rowCount() > 0)
            firstScreen = Since(clicked);
    });
    // Scrolling: each place's paint as the user gets it, one synchronous paint after the move.
    const double places[] = {0.5, 1.0, 0.25, 0.999, 0.001, 0.75};
    std::function<void()> sortDuringFill;
    std::function<void()> scrollAndSort = [&] {
        QScrollBar* bar = form1.SMDBGrid1->verticalScrollBar();
        double longestScroll = 0;
        for (const double place : places) {
            const auto start = Clock::now();
            bar->setValue(static_cast<int>(place * bar->maximum()));
            form1.SMDBGrid1->viewport()->repaint();
            longestScroll = std::max(longestScroll, Since(start));
            QApplication::processEvents();
        }
        report("scroll_longest_seconds=" + std::to_string(longestScroll) + "\n");
        // A title click after the fill: the sort reads its keys on a thread of its own.
        const int dep = 0;
        tick.restart();
        longestStall = 0;
        watch.start();
        const auto start = Clock::now();
        emit form1.SMDBGrid1->horizontalHeader()->sectionClicked(dep);
        AfterTasks(tasks, [&, start] {
            const double sorted = Since(start);
            longestStall = std::max(longestStall, tick.elapsed());
            watch.stop();
            report("sort_seconds=" + std::to_string(sorted) + "\n" +
                   "sort_stall=" + std::to_string(longestStall / 1000.0) + "\n" +
                   "sort_text=" + form1.ADOQuery1().sortText() + "\n");
            QTimer::singleShot(0, sortDuringFill);
        });
    };
    // The search again, the title clicked at its first paint with rows: to the sorted rows.
    Clock::time_point titleClicked;
    std::unique_ptr<EveryPaint> clickAtFirstRows;
    sortDuringFill = [&] {
        tick.restart();
        longestStall = 0;
        watch.start();
        clickAtFirstRows = std::make_unique<EveryPaint>(form1.SMDBGrid1->viewport(), [&] {
            if (titleClicked != Clock::time_point{} || form1.SMDBGrid1->model()->rowCount() == 0)
                return;
            titleClicked = Clock::now();
            report("click_at_rows=" + std::to_string(form1.SMDBGrid1->model()->rowCount()) + "\n");
            // While the fill runs the click is only noted: it may come from inside a paint.
            emit form1.SMDBGrid1->horizontalHeader()->sectionClicked(0);
        });
        const auto start = Clock::now();
        form1.TabSheet6->button()->click();
        const auto sortedPainted = [&, start] {
            gridPainted = std::make_unique<FirstPaint>(form1.SMDBGrid1->viewport(), [&, start] {
                longestStall = std::max(longestStall, tick.elapsed());
                watch.stop();
                report("fill_sort_seconds=" + std::to_string(Since(titleClicked)) + "\n" +
                       "fill_sort_search_seconds=" + std::to_string(Since(start)) + "\n" +
                       "fill_sort_stall=" + std::to_string(longestStall / 1000.0) + "\n" +
                       "fill_sort_text=" + form1.ADOQuery1().sortText() + "\n" + "fill_sort_rows=" +
                       std::to_string(form1.SMDBGrid1->model()->rowCount()) + "\n");
                finish();
            });
            form1.SMDBGrid1->viewport()->update();
        };
        AfterTasks(tasks, [&, sortedPainted] {
            clickAtFirstRows.reset();
            if (titleClicked != Clock::time_point{}) {
                sortedPainted();
                return;
            }
            // A small result was in before its first paint: the click comes after it.
            report("click_at_rows=" + std::to_string(form1.SMDBGrid1->model()->rowCount()) + "\n");
            titleClicked = Clock::now();
            emit form1.SMDBGrid1->horizontalHeader()->sectionClicked(0);
            AfterTasks(tasks, sortedPainted);
        });
    };
    // The grid's rows are painted: the click's times, the rows and the longest stall.
    auto GridPainted = [&] {
        const double seconds = Since(clicked);
        watch.stop();
        longestStall = std::max(longestStall, tick.elapsed());
        return "grid_seconds=" + std::to_string(seconds) + "\n" +
               "first_screen_seconds=" + std::to_string(firstScreen < 0 ? seconds : firstScreen) +
               "\n" + "grid_rows=" + std::to_string(form1.SMDBGrid1->model()->rowCount()) + "\n" +
               "longest_stall=" + std::to_string(longestStall / 1000.0) + "\n";
    };
    auto search = [&] {
        form1.PageControl1->setCurrentWidget(form1.TabSheet6);
        QTimer::singleShot(50, [&] {
            residentBefore = ResidentKib();
            tick.start();
            watch.start();
            QTimer::singleShot(0, [&] {
                clicked = Clock::now();
                form1.TabSheet6->button()->click();  // the search reads on its own thread
                // Once the rows are in, the grid paints them.
                AfterTasks(tasks, [&] {
                    gridPainted = std::make_unique<FirstPaint>(form1.SMDBGrid1->viewport(), [&] {
                        report(GridPainted() +
                               "resident_before_kib=" + std::to_string(residentBefore) + "\n" +
                               "resident_after_kib=" + std::to_string(ResidentKib()) + "\n" +
                               "fill_peak_kib=" + std::to_string(PeakKib()) + "\n");
                        QTimer::singleShot(0, scrollAndSort);
                    });
                    form1.SMDBGrid1->viewport()->update();
                });
            });
        });
    };

    // The work's page, its texts, a click on its "Consultar".
    auto first = [&] {
        struct Page {
            QWidget* page;
            std::vector<const char*> edits;
            const char* button;
        };
        const Page page = work == "tipo"        ? Page{form1.TabSheet5, {"Edit6"}, "BitBtn3"}
                          : work == "timetable" ? Page{form1.TabSheet4, {"Edit4"}, "BitBtn1"}
                          : work == "od" ? Page{form1.TabSheet2, {"Edit2", "Edit3"}, "BitBtn5"}
                          : work == "rota"
                              ? Page{form1.TabSheet6, {"Edit7"}, "BitBtn11"}
                              : Page{form1.TabSheetPlan, {"EditTipo"}, "ButtonPlanejar"};
        form1.PageControl1->setCurrentWidget(page.page);
        // The planning page as a pilot finds it: every criterion empty but the one given.
        for (QLineEdit* edit : page.page->findChildren<QLineEdit*>()) edit->clear();
        for (std::size_t i = 0; i < texts.size(); ++i)
            page.page->findChild<QLineEdit*>(page.edits[i])
                ->setText(QString::fromStdString(texts[i]));
        QTimer::singleShot(50, [&, button = page.page->findChild<QPushButton*>(page.button)] {
            tick.start();
            watch.start();
            clicked = Clock::now();
            button->click();
            AfterTasks(tasks, [&] {
                gridPainted = std::make_unique<FirstPaint>(form1.SMDBGrid1->viewport(), [&] {
                    report(GridPainted());
                    finish();
                });
                form1.SMDBGrid1->viewport()->update();
            });
        });
    };

    // Long work: the click, then the work's thread to its end; its summary is no failure.
    auto longTask = [&] {
        const auto clickOf = [&]() -> QPushButton* {
            if (task == "import") return form1.TabSheet3->BitBtn6;
            return task == "build" ? form1.TabSheet8->BitBtn14 : form1.TabSheet8->BitBtn15;
        };
        QTimer::singleShot(50, [&, clickOf] {
            tick.start();
            watch.start();
            clicked = Clock::now();
            clickOf()->click();
            AfterTasks(tasks, [&] {
                const double seconds = Since(clicked);
                watch.stop();
                longestStall = std::max(longestStall, tick.elapsed());
                report("task_seconds=" + std::to_string(seconds) + "\n" +
                       "longest_stall=" + std::to_string(longestStall / 1000.0) + "\n" +
                       "flights=" + std::to_string(rpl::CountFlights(form1.store())) + "\n");
                for (const auto& m : dialogs.messages)
                    std::fprintf(stderr, "message: %s\n", m.toStdString().c_str());
                dialogs.messages.clear();
                finish();
            });
        });
    };

    FirstPaint windowPainted(&form1, [&] {
        report("paint_seconds=" + std::to_string(Since(entry)) + "\n");
        if (grid)
            search();
        else if (mode == "first")
            first();
        else if (mode == "task")
            longTask();
        else
            finish();
    });
    const int loop = QApplication::exec();
    return loop != 0 ? loop : status;
}
