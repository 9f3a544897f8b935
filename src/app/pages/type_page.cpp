/*
 * Searches by part of an aircraft type: a click on the button and Enter in the edit both run
 * BitBtn3Click, wrapped by the form's Guarded, and the form's Search does the rest.
 */
#include "app/pages/type_page.h"

#include "app/Unit1.h"
#include "app/controls.h"
#include "core/text/edit_text.h"

namespace rpl::app {

TypePage::TypePage(TForm1& form) : form_(form) {
    setObjectName(QStringLiteral("TabSheet5"));
    Label6 = MakeLabel(this, "Label6", 8, 16, QStringLiteral("Digite parte do tipo da aeronave :"));
    Edit6 = new Edit(this, "Edit6", {176, 8, 57, 21}, rpl::kAircraftTypeMax, Case::Upper);
    Edit6->SetHint(QStringLiteral("ex. 737 , 733, 732, MD11, 320"), true);
    BitBtn3 = MakeButton(this, "BitBtn3", {248, 8, 57, 25}, QStringLiteral("Consultar"));
    Label4 = MakeLabel(this, "Label4", 336, 16, QString());
    setTabOrder(Edit6, BitBtn3);

    Edit6->onReturn = form_.Guarded([this] { BitBtn3Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, form_.Guarded([this] { BitBtn3Click(); }));
}

void TypePage::TabSheet5Show() { Edit6->setFocus(); }

void TypePage::BitBtn3Click() {
    // This page has a single edit, so the last part of the input stays empty and a null is passed
    // beside Edit6.
    form_.Search({rpl::SearchKind::Type, Edit6->Text(), {}},
                 {BitBtn3, Edit6, nullptr, Label4, QString()});
}

}  // namespace rpl::app
