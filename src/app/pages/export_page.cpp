#include "app/pages/export_page.h"

#include <QtCore/QFile>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/task_runner.h"
#include "core/error.h"
#include "core/output/timetable_build.h"
#include "core/output/timetable_export.h"
#include "core/queries/timetable.h"

namespace rpl::app {
namespace {

// About this much text per block the window adds: a few milliseconds of its time.
constexpr std::size_t kMemoBlockBytes = 256 * 1024;

}  // namespace

ExportPage::ExportPage(ExportHost& host) : PageOf(host, "TabSheet8") {
    Label17 = MakeLabel(this, "Label17", 32, 16, QStringLiteral("Label17"));
    BitBtn14 = MakeButton(this, "BitBtn14", {144, 8, 75, 25}, QStringLiteral("importar"));
    BitBtn15 = MakeButton(this, "BitBtn15", {224, 8, 75, 25}, QStringLiteral("exportar"));
    BitBtn16 = MakeButton(this, "BitBtn16", {312, 8, 75, 25}, QStringLiteral("salçvar"));

    // Its parent is the host's result area and not the page, so the geometry below is relative to
    // that area.
    Memo1 = new QPlainTextEdit(host_.resultArea());
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 264, 577, 89);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->hide();

    host_.OnClick(BitBtn14, [this] { BitBtn14Click(); });
    host_.OnClick(BitBtn15, [this] { BitBtn15Click(); });
    host_.OnClick(BitBtn16, [this] { BitBtn16Click(); });
}

// The page's own children go with it, but the memo belongs to the result area. Deleting it here
// also takes it off that parent; the page must therefore be destroyed before the area is.
ExportPage::~ExportPage() { delete Memo1; }

void ExportPage::BitBtn14Click() {
    const int fuso = host_.Fuso();
    auto build = std::make_shared<rpl::TimetableBuild>();
    host_.RunLong(
        BitBtn14,
        [fuso, build](TaskContext& task) { *build = rpl::BuildAllTimetables(task.store(), fuso); },
        [this, build] { ShowBuild(*build); });
}

void ExportPage::ShowBuild(rpl::TimetableBuild& build) {
    if (build.aerodromes == 0) return;  // an empty store changes nothing
    SetLabelText(Label17, QString::fromStdString(rpl::AerodromeCountText(build.aerodromes)));
    host_.SetPanel(0, QString::number(build.aerodromes - 1));
    if (!build.last) return;
    // The page shows the timetable of the last aerodrome built.
    host_.OpenResult(std::move(build.lastTimetable));
    host_.BindColumns(rpl::TimetableLayout());
    host_.TimetableBuilt(host_.ADOQuery1().rowCount());
}

void ExportPage::BitBtn15Click() {
    Memo1->show();
    auto count = std::make_shared<std::size_t>(0);
    // The lines go to Memo1 a block at a time, at most two blocks on their way, so that the
    // window adds each between its paints.
    auto onTheWay = std::make_shared<std::atomic<int>>(0);
    const int before = Memo1->document()->characterCount();
    host_.RunLong(
        BitBtn15,
        [this, count, onTheWay, before, limit = memoLimit](TaskContext& task) {
            std::string block;
            std::size_t bytes = static_cast<std::size_t>(before);
            const auto send = [&] {
                while (onTheWay->load() >= 2) {
                    task.ThrowIfCancelled();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ++*onTheWay;
                task.Post([this, onTheWay, text = QString::fromStdString(block)] {
                    Memo1->appendPlainText(text);
                    --*onTheWay;
                });
                block.clear();
            };
            try {
                rpl::ExportTimetable(task.store(), [&](const std::string& line) {
                    bytes += line.size() + 1;
                    if (bytes > limit) throw rpl::Error(rpl::ExportTooLargeText(limit >> 20));
                    if (!block.empty()) block += '\n';
                    block += line;
                    ++*count;
                    if (block.size() >= kMemoBlockBytes) send();
                });
                if (!block.empty()) send();
            } catch (...) {
                // Lines of an earlier export stay in front of these; a cancelled or stopped
                // export adds none.
                task.Post([this, before] { CutMemo(before); });
                throw;
            }
        },
        [this, count] {
            host_.dialogs().Message(QString::fromStdString(rpl::ExportedText(*count)));
        });
}

void ExportPage::CutMemo(int characters) {
    QTextCursor cut(Memo1->document());
    // An empty memo holds one character, the end of its one block; the first block added after
    // other text begins with the end of the block before it.
    cut.setPosition(std::max(0, characters - 1));
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

void ExportPage::BitBtn16Click() {
    const QString name = host_.dialogs().SaveFileName(QString::fromUtf8(rpl::kTimetableFileName));
    // An empty name means that no file was chosen, and nothing is written.
    if (name.isEmpty()) return;
    rpl::SaveTimetableFile(QFile::encodeName(name).toStdString(),
                           Memo1->toPlainText().toStdString());
}

}  // namespace rpl::app
