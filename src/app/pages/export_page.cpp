#include "app/pages/export_page.h"

#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "app/Unit1.h"
#include "app/controls.h"
#include "app/dialogs.h"
#include "app/pages/timetable_page.h"
#include "app/result_grid.h"
#include "core/output/timetable_build.h"
#include "core/output/timetable_export.h"
#include "core/queries/timetable.h"

namespace rpl::app {

ExportPage::ExportPage(TForm1& form) : Page(form, "TabSheet8") {
    Label17 = MakeLabel(this, "Label17", 32, 16, QStringLiteral("Label17"));
    BitBtn14 = MakeButton(this, "BitBtn14", {144, 8, 75, 25}, QStringLiteral("importar"));
    BitBtn15 = MakeButton(this, "BitBtn15", {224, 8, 75, 25}, QStringLiteral("exportar"));
    BitBtn16 = MakeButton(this, "BitBtn16", {312, 8, 75, 25}, QStringLiteral("salçvar"));

    form_.OnClick(BitBtn14, [this] { BitBtn14Click(); });
    form_.OnClick(BitBtn15, [this] { BitBtn15Click(); });
    form_.OnClick(BitBtn16, [this] { BitBtn16Click(); });
}

void ExportPage::BitBtn14Click() {
    std::optional<rpl::TimetableBuild> build;
    form_.RunLong(BitBtn14, [&](const rpl::ProgressCallback&) {
        build = rpl::BuildAllTimetables(form_.store(), form_.Fuso());
    });
    if (build->aerodromes == 0) return;  // an empty store changes nothing
    SetLabelText(Label17, QString::fromStdString(rpl::AerodromeCountText(build->aerodromes)));
    form_.SetPanel(0, QString::number(build->aerodromes - 1));
    if (!build->last) return;
    // The page shows the timetable of the last aerodrome built.
    form_.OpenResult(std::move(build->lastTimetable));
    form_.BindColumns(rpl::TimetableLayout());
    const std::size_t rows = form_.ADOQuery1().rowCount();
    TimetablePage* timetable = form_.TabSheet4;
    timetable->BitBtn2->setEnabled(rows > 0);
    form_.SMDBGrid1->setVisible(rows > 0);
    timetable->Label5->show();
    SetLabelText(timetable->Label5,
                 QString::fromStdString(rows > 0 ? rpl::BuildFoundText(rows)
                                                 : std::string(rpl::kNoResultsText)));
}

void ExportPage::BitBtn15Click() {
    Disabled running(BitBtn15);
    form_.Memo1->show();
    const std::vector<std::string> lines = rpl::ExportTimetable(form_.store());
    // Lines of an earlier export stay in front of these.
    for (const std::string& line : lines)
        form_.Memo1->appendPlainText(QString::fromStdString(line));
    running.End();
    form_.dialogs().Message(QString::fromStdString(rpl::ExportedText(lines.size())));
}

void ExportPage::BitBtn16Click() {
    const QString name = form_.dialogs().SaveFileName(QString::fromUtf8(rpl::kTimetableFileName));
    if (name.isEmpty()) return;
    rpl::SaveTimetableFile(QFile::encodeName(name).toStdString(),
                           form_.Memo1->toPlainText().toStdString());
}

}  // namespace rpl::app
