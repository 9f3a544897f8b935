#include "app/pages/maintenance_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/settings/settings.h"
#include "core/text/edit_text.h"

namespace rpl::app {

MaintenancePage::MaintenancePage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet3"));
    Label2 = MakeLabel(this, "Label2", 13, 13, QStringLiteral("Seu fuso:"));
    Edit5 = new Edit(this, "Edit5", {64, 8, 17, 21}, rpl::kFusoMax, Case::AsTyped);
    Edit5->setText(QStringLiteral("0"));
    Edit5->SetHint(
        QStringLiteral("entre com seu FUSO em relacao ao horario ZULU. ex.(GMT-3 entre com 3)"),
        true);
    Label13 =
        MakeLabel(this, "Label13", 88, 16, QStringLiteral("ex. Para GMT -3  digite 3 (sem sinal)"));
    BitBtn6 =
        MakeButton(this, "BitBtn6", {144, 8, 153, 25}, QStringLiteral("PASSO 2 - IMPORTA TUDO"));
    BitBtn7 = MakeButton(this, "BitBtn7", {352, 8, 97, 25}, QStringLiteral("PASSO 1 - baixar"));
    BitBtn8 = MakeButton(this, "BitBtn8", {464, 8, 97, 25}, QStringLiteral("carrega 1 arquivo"));
    BitBtn12 = MakeButton(this, "BitBtn12", {280, 8, 75, 25}, QStringLiteral("Estatísticas"));
    BitBtn17 = MakeButton(this, "BitBtn17", {536, 0, 75, 25}, QStringLiteral("estatisticas"));
    for (QPushButton* hidden : {BitBtn6, BitBtn7, BitBtn8, BitBtn12, BitBtn17}) hidden->hide();
    setTabOrder(BitBtn6, BitBtn7);
    setTabOrder(BitBtn7, BitBtn8);
    setTabOrder(BitBtn8, Edit5);
    setTabOrder(Edit5, BitBtn12);
    setTabOrder(BitBtn12, BitBtn17);

    Edit5->onFocusOut = form_.Guarded([this] { Edit5Exit(); });
    connect(BitBtn6, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn6Click(); }));
    connect(BitBtn7, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn7Click(); }));
    connect(BitBtn8, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn8Click(); }));
    connect(BitBtn12, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn12Click(); }));
    connect(BitBtn17, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn17Click(); }));
}

void MaintenancePage::TabSheet3Show() { Edit5->setFocus(); }

void MaintenancePage::Edit5Exit() {
    const std::string text = Edit5->Text();
    if (!text.empty()) rpl::SaveSettings(form_.SettingsPath(), 2, text, true);
    form_.SetFuso(rpl::StrToInt(text));
}

void MaintenancePage::BitBtn6Click() {
    // Not built yet: the bulk import of the carrier files in rpl.
}

void MaintenancePage::BitBtn7Click() {
    // Not built yet: the download of the carrier files from form_.Server().
}

void MaintenancePage::BitBtn8Click() {
    // Not built yet: the load of the single carrier file.
}

void MaintenancePage::BitBtn12Click() {
    // Not built yet: the statistics query.
}

void MaintenancePage::BitBtn17Click() {
    // Not built yet: the count of arrival aerodromes.
}

}  // namespace rpl::app
