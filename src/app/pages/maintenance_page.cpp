/*
 * Keeps the user's clock offset and time mode, and runs downloads, imports and statistics over the
 * flight store. A setting goes both to the host, for the running program, and to the settings
 * file, for the next start; the two ShowStored methods bring a stored value back into its control.
 * Long work goes through RunLong as a job that gets a TaskContext and a closing step; where there
 * is an outcome to report, the job leaves it in a shared_ptr that the closing step reads. The
 * statistics query the host's store directly and put their rows in the shared result.
 */
#include "app/pages/maintenance_page.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/controls.h"
#include "app/dialogs.h"
#include "app/publication_dialog.h"
#include "app/task_runner.h"
#include "core/acquisition/bulk_import.h"
#include "core/acquisition/download.h"
#include "core/acquisition/single_load.h"
#include "core/acquisition/update.h"
#include "core/aerodromes/aerodromes.h"
#include "core/error.h"
#include "core/output/statistics.h"
#include "core/settings/settings.h"
#include "core/text/edit_text.h"
#include "core/version.h"

namespace rpl::app {
namespace {

constexpr std::string_view kDownloadCancelled =
    "Download cancelado; os arquivos baixados antes foram mantidos.";

constexpr rpl::GridColumn kPerAerodromeLayout[] = {{"dest", 40}, {"voos", 45}};

// The error box names the carrier file the work stopped at.
template <class Work>
auto NamingFile(Work&& work) {
    // The value of work() is handed back unchanged, and exceptions other than ImportFailed go
    // through as they are.
    try {
        return work();
    } catch (const rpl::ImportFailed& e) {
        throw rpl::Error(e.Labelled());
    }
}

}  // namespace

MaintenancePage::MaintenancePage(MaintenanceHost& host) : PageOf(host, "TabSheet3") {
    Label2 = MakeLabel(this, "Label2", 13, 13, QStringLiteral("Seu fuso:"));
    Label13 =
        MakeLabel(this, "Label13", 88, 16, QStringLiteral("ex. Para GMT -3  digite 3 (sem sinal)"));
    BitBtn6 =
        MakeButton(this, "BitBtn6", {144, 8, 153, 25}, QStringLiteral("PASSO 2 - IMPORTA TUDO"));
    BitBtn7 = MakeButton(this, "BitBtn7", {352, 8, 97, 25}, QStringLiteral("PASSO 1 - baixar"));
    BitBtn8 = MakeButton(this, "BitBtn8", {464, 8, 97, 25}, QStringLiteral("carrega 1 arquivo"));
    // Wide enough for a signed offset ("-14"), up to Label13.
    Edit5 = MakeEdit(this, "Edit5", {64, 8, 23, 21},
                     {.maxChars = int(rpl::kFusoMax),
                      .upperCase = false,
                      .hint = QStringLiteral(
                          "entre com seu FUSO em relacao ao horario ZULU. ex.(GMT-3 entre com 3)"),
                      .text = QStringLiteral("0")});
    UpdateFlights =
        MakeButton(this, "UpdateFlights", {480, 8, 84, 25}, QStringLiteral("Atualizar voos"));
    UpdateFlights->setToolTip(
        QStringLiteral("baixa a edição semanal (chaves Modelo e Companhias da seção Download) e "
                       "importa todos os arquivos de companhia da pasta rpl"));
    BitBtn12 = MakeButton(this, "BitBtn12", {280, 8, 75, 25}, QStringLiteral("Estatísticas"));
    BitBtn17 = MakeButton(this, "BitBtn17", {536, 0, 75, 25}, QStringLiteral("estatisticas"));
    Label30 = MakeLabel(this, "Label30", 300, 13, QStringLiteral("Hora local:"));
    CheckBox4 = new QCheckBox(QStringLiteral("de cada aeródromo"), this);
    CheckBox4->setObjectName("CheckBox4");
    CheckBox4->setGeometry(356, 11, 120, 17);
    CheckBox4->setToolTip(
        QStringLiteral("cada hora no fuso do seu aeródromo, com horário de verão; sem marcar, "
                       "todas no seu fuso"));
    // Under the time mode, where the page has a free line.
    Source = new QToolButton(this);
    Source->setObjectName("Source");
    Source->setAutoRaise(true);
    Source->setText(QStringLiteral("Fonte dos dados…"));
    Source->setToolTip(
        QStringLiteral("de onde \"Atualizar voos\" baixa os arquivos: o modelo "
                       "de endereço da edição semanal e as companhias"));
    Source->setGeometry(296, 30, 112, 16);
    // "Atualizar voos" stands between the time mode and "Sobre".
    BitBtn20 = MakeButton(this, "BitBtn20", {568, 8, 46, 25}, QStringLiteral("Sobre"));
    // These buttons lie where visible controls stand, for example BitBtn8 from x 464 to 561 over
    // UpdateFlights from 480, so showing one again needs a new place for it. Their handlers are
    // connected all the same.
    for (QPushButton* hidden : {BitBtn6, BitBtn7, BitBtn8, BitBtn12, BitBtn17}) hidden->hide();
    Label2->setBuddy(Edit5);
    // Each call puts its second widget right after its first in the tab chain, so the pairs must
    // run in this order. Tab skips the hidden buttons.
    setTabOrder(BitBtn6, BitBtn7);
    setTabOrder(BitBtn7, BitBtn8);
    setTabOrder(BitBtn8, Edit5);
    setTabOrder(Edit5, UpdateFlights);
    setTabOrder(UpdateFlights, BitBtn12);
    setTabOrder(BitBtn12, BitBtn17);

    // A stored offset longer than one character lets the edit hold it until it is shortened.
    QObject::connect(Edit5, &QLineEdit::textEdited, this, [this] {
        // The limit drops only once the text fits, because QLineEdit cuts its text when the
        // maximum becomes shorter. textEdited comes from typing and not from setText, so showing a
        // stored offset does not run this.
        if (Edit5->text().size() <= int(rpl::kFusoMax)) Edit5->setMaxLength(int(rpl::kFusoMax));
    });
    OnFocus(Edit5, nullptr, [this] { host_.RunGuarded([this] { Edit5Exit(); }); });
    host_.OnClick(BitBtn6, [this] { BitBtn6Click(); });
    host_.OnClick(BitBtn7, [this] { BitBtn7Click(); });
    host_.OnClick(BitBtn8, [this] { BitBtn8Click(); });
    host_.OnClick(BitBtn12, [this] { BitBtn12Click(); });
    host_.OnClick(BitBtn17, [this] { BitBtn17Click(); });
    host_.OnClick(CheckBox4, [this] { CheckBox4Click(); });
    host_.OnClick(BitBtn20, [this] { BitBtn20Click(); });
    host_.OnClick(UpdateFlights, [this] { UpdateFlightsClick(); });
    host_.OnClick(Source, [this] { SourceClick(); });
}

// setChecked emits toggled but not clicked, the signal of a user's own click.
void MaintenancePage::ShowStoredTimeMode(bool aerodrome) { CheckBox4->setChecked(aerodrome); }

void MaintenancePage::CheckBox4Click() {
    const bool aerodrome = CheckBox4->isChecked();
    host_.setAerodromeTime(aerodrome);
    rpl::SaveAerodromeTime(host_.programDir() / rpl::kSettingsFileName, aerodrome);
}

void MaintenancePage::BitBtn20Click() {
    host_.dialogs().Message(QString::fromStdString(ProgramCaption()) + QStringLiteral("\n\n") +
                            QString::fromUtf8(rpl::kAerodromeAttribution));
}

void MaintenancePage::ShowStoredOffset(const QString& text) {
    // The maximum is raised before the text is set, since setText cuts at the maximum. Were
    // kFusoMax 3, a stored text of 5 characters would get a maximum of 5, and the textEdited
    // handler would bring it back to 3 once an edit leaves 3 characters or fewer.
    Edit5->setMaxLength(std::max(int(rpl::kFusoMax), int(text.size())));
    Edit5->setText(text);
}

void MaintenancePage::TabSheet3Show() { Edit5->setFocus(); }

void MaintenancePage::Edit5Exit() {
    const std::string text = Edit5->text().toStdString();
    // Empty (a first start has no offset yet): nothing to write, Fuso stays.
    if (text.empty()) return;
    // Refused before it is written, so the next start does not fail on it.
    if (const auto refusal = rpl::FusoRefusal(text)) {
        // The refused text stays in the field, while Fuso and the file keep their earlier value.
        host_.dialogs().Message(QString::fromStdString(*refusal));
        return;
    }
    // Written whenever the field is left, changed or not. Fuso follows the write, so an exception
    // from SaveOffset leaves the running offset as it was.
    rpl::SaveOffset(host_.programDir() / rpl::kSettingsFileName, text);
    host_.setFuso(rpl::ParseFuso(text));
}

void MaintenancePage::BitBtn6Click() {
    // The old result goes first: its rows are about to be replaced.
    host_.CloseResult();
    // Both closures own the result together, so it lives as long as either does, even after this
    // method has returned.
    auto result = std::make_shared<rpl::BulkImportResult>();
    host_.RunLong(
        BitBtn6,
        [result, folder = rpl::RplFolder()](TaskContext& task) {
            *result =
                NamingFile([&] { return rpl::BulkImport(task.store(), folder, task.progress()); });
        },
        [this, result] {
            host_.dialogs().Message(
                QStringLiteral("Importação concluída: %1 vôos, %2 linha(s) descartada(s)")
                    .arg(result->rows)
                    .arg(result->dropped));
        });
}

void MaintenancePage::BitBtn7Click() {
    rpl::DownloadOptions options;
    options.server = host_.server();
    options.folder = rpl::RplFolder();
    // Stays empty when the download is interrupted or cancelled; `interrupted` then holds the text
    // to show instead.
    auto result = std::make_shared<std::optional<rpl::DownloadResult>>();
    auto interrupted = std::make_shared<QString>();
    host_.RunLong(
        BitBtn7,
        [options, result, interrupted](TaskContext& task) mutable {
            // The cancel flag belongs to the task, so it can be set only inside the job; hence the
            // job's own copy of the options and `mutable`.
            options.cancel = &task.cancel();
            try {
                *result = rpl::DownloadCarrierFiles(options, task.progress());
            } catch (const rpl::DownloadInterrupted& e) {
                *interrupted = QString::fromStdString(rpl::InterruptedText(e.what(), options));
            } catch (const rpl::Cancelled&) {
                // The files stored before the click stay; the one under way is not replaced.
                *interrupted = QString::fromUtf8(kDownloadCancelled);
            }
        },
        [this, result, interrupted] { ShowDownload(*result, *interrupted); });
}

void MaintenancePage::ShowDownload(const std::optional<rpl::DownloadResult>& result,
                                   const QString& interrupted) {
    // This test must come first: after an interruption `result` is empty, and the code below
    // dereferences it.
    if (!interrupted.isEmpty()) {
        host_.dialogs().Message(interrupted);
        return;
    }
    if (result->Failed() == 0) return;
    QStringList failed;
    for (const rpl::FileDownload& file : result->files)
        if (!file.stored)
            failed << QString::fromStdString(file.name) + " (" +
                          QString::fromStdString(file.error) + ")";
    // The list of failures is put in last, so a "%1" inside an error text is not taken for a place
    // to fill.
    host_.dialogs().Message(QStringLiteral("ERRO - %1 de %2 arquivos não foram baixados:\n%3")
                                .arg(result->Failed())
                                .arg(rpl::kCarrierCount)
                                .arg(failed.join('\n')));
}

void MaintenancePage::BitBtn8Click() {
    host_.RunLong(
        BitBtn8,
        [folder = rpl::RplFolder()](TaskContext& task) {
            NamingFile([&] { return rpl::SingleLoad(task.store(), folder, task.progress()); });
        },
        [] {});
}

void MaintenancePage::UpdateFlightsClick() {
    // Without an edition in the settings `download` is empty and the job goes straight to
    // importing what the folder holds. With one, the grid keeps the old result through the
    // download and loses it when the import begins, by a Post because widgets belong to the
    // window's thread.
    const std::string folder = rpl::RplFolder();
    auto download = rpl::EditionDownload(host_.programDir() / rpl::kSettingsFileName, folder);
    auto downloaded = std::make_shared<std::optional<rpl::DownloadResult>>();
    auto imported = std::make_shared<rpl::BulkImportResult>();
    host_.RunLong(
        UpdateFlights,
        [this, folder, download, downloaded, imported](TaskContext& task) mutable {
            if (download) {
                download->cancel = &task.cancel();
                // Ended early, it ends here: the import would only read the old files again.
                try {
                    *downloaded = rpl::DownloadCarrierFiles(*download, task.progress());
                } catch (const rpl::DownloadInterrupted& e) {
                    // Leaves the job before the import, so the store keeps the flights it had.
                    throw rpl::Error(rpl::InterruptedText(e.what(), *download));
                }
            }
            // The old result goes first: its rows are about to be replaced.
            task.Post([this] { host_.CloseResult(); });
            *imported = NamingFile(
                [&] { return rpl::BulkImportAll(task.store(), folder, task.progress()); });
        },
        [this, downloaded, imported] {
            // The optional is empty when no edition was set, and the summary then gets nullptr.
            // Files that failed one by one without an interruption do not stop the import; they
            // are in the result handed over here.
            host_.dialogs().Message(QString::fromStdString(
                rpl::UpdateSummary(*downloaded ? &**downloaded : nullptr, *imported)));
        });
}

void MaintenancePage::SourceClick() {
    // The window is a child of the page, so findChild meets one opened earlier, and a second click
    // brings it forward instead of opening another on the same settings file.
    if (auto* open = findChild<PublicationDialog*>("PublicationDialog")) {
        open->raise();
        open->activateWindow();
        return;
    }
    (new PublicationDialog(host_.programDir() / rpl::kSettingsFileName, host_.dialogs(), this))
        ->show();
}

void MaintenancePage::BitBtn12Click() {
    host_.CloseResult();
    host_.OpenResult(rpl::FlightsPerAerodrome(host_.store()));
    host_.BindColumns(kPerAerodromeLayout);
    // Read from the shared result, so it must follow OpenResult.
    const bool found = !host_.ADOQuery1().empty();
    host_.ShowGrid(found);
    if (!found) host_.SetPanel(2, QString::fromUtf8(rpl::kNoResultsText));
}

void MaintenancePage::BitBtn17Click() {
    host_.CloseResult();
    // The grid's columns stay as the last result left them.
    host_.OpenResult(rpl::ArrivalAerodromes(host_.store()));
    // Here the row count is itself the answer, shown in a message box along with the grid.
    const std::size_t count = host_.ADOQuery1().rowCount();
    host_.ShowGrid(count > 0);
    if (count > 0)
        host_.dialogs().Message(QString::number(count));
    else
        host_.SetPanel(2, QString::fromUtf8(rpl::kNoResultsText));
}

}  // namespace rpl::app
