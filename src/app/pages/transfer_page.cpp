#include "app/pages/transfer_page.h"

#include "app/Unit1.h"
#include "app/controls.h"

namespace rpl::app {

TransferPage::TransferPage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet8"));
    Label17 = MakeLabel(this, "Label17", 8, 12, QStringLiteral("Label17"));
    BitBtn14 = MakeButton(this, "BitBtn14", {80, 8, 75, 25}, QStringLiteral("importar"));
    BitBtn15 = MakeButton(this, "BitBtn15", {164, 8, 75, 25}, QStringLiteral("exportar"));
    BitBtn16 = MakeButton(this, "BitBtn16", {248, 8, 75, 25}, QStringLiteral("salçvar"));

    connect(BitBtn14, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn14Click(); }));
    connect(BitBtn15, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn15Click(); }));
    connect(BitBtn16, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn16Click(); }));
}

void TransferPage::BitBtn14Click() {
    // Not built yet: import of a timetable file.
}

void TransferPage::BitBtn15Click() {
    // Not built yet: the timetable export into the table timetable.
}

void TransferPage::BitBtn16Click() {
    // Not built yet: saving the exported timetable as a file.
}

}  // namespace rpl::app
