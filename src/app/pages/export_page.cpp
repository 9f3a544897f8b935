#include "app/pages/export_page.h"

#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <memory>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/task_runner.h"
#include "core/output/timetable_build.h"
#include "core/output/timetable_export.h"
#include "core/queries/timetable.h"

namespace rpl::app {

ExportPage::ExportPage(ExportHost& host) : PageOf(host, "TabSheet8") {
    Label17 = MakeLabel(this, "Label17", 32, 16, QStringLiteral("Label17"));
    BitBtn14 = MakeButton(this, "BitBtn14", {144, 8, 75, 25}, QStringLiteral("importar"));
    BitBtn15 = MakeButton(this, "BitBtn15", {224, 8, 75, 25}, QStringLiteral("exportar"));
    BitBtn16 = MakeButton(this, "BitBtn16", {312, 8, 75, 25}, QStringLiteral("salçvar"));

    Memo1 = new QPlainTextEdit(host_.resultArea());
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(8, 264, 577, 89);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->hide();

    host_.OnClick(BitBtn14, [this] { BitBtn14Click(); });
    host_.OnClick(BitBtn15, [this] { BitBtn15Click(); });
    host_.OnClick(BitBtn16, [this] { BitBtn16Click(); });
}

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
    auto text = std::make_shared<QString>();
    auto count = std::make_shared<std::size_t>(0);
    host_.RunLong(
        BitBtn15,
        [text, count](TaskContext& task) {
            const std::vector<std::string> lines = rpl::ExportTimetable(task.store());
            *count = lines.size();
            // Joined here, so the window adds one block of text instead of a call per line.
            std::string joined;
            for (const std::string& line : lines) {
                if (!joined.empty()) joined += '\n';
                joined += line;
            }
            *text = QString::fromStdString(joined);
        },
        [this, text, count] {
            // Lines of an earlier export stay in front of these; a cancelled export adds none.
            if (*count > 0) Memo1->appendPlainText(*text);
            host_.dialogs().Message(QString::fromStdString(rpl::ExportedText(*count)));
        });
}

void ExportPage::BitBtn16Click() {
    const QString name = host_.dialogs().SaveFileName(QString::fromUtf8(rpl::kTimetableFileName));
    if (name.isEmpty()) return;
    rpl::SaveTimetableFile(QFile::encodeName(name).toStdString(),
                           Memo1->toPlainText().toStdString());
}

}  // namespace rpl::app
