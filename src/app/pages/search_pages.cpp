// The search pages' table: one row per page, and the run that turns its fields into a search.
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <array>
#include <filesystem>
#include <utility>
#include <variant>

#include "app/pages/search_page.h"
#include "core/queries/page_memory.h"
#include "core/queries/plan_search.h"
#include "core/queries/searches.h"
#include "core/settings/settings.h"
#include "core/text/edit_text.h"

namespace rpl::app {
namespace {

using K = ControlKind;

// The text goes on as typed; checking it, and sending the focus back to Edit1 on a refusal, is
// left to the host's Search.
void RunNumber(SearchPage& page) {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Number;
    input.text = page.Text("Edit1");
    // RadioGroup2 is hidden and its row leaves index at 0, so the order starts as LocalDeparture;
    // a choice other than 0 gives FlightNumber.
    input.order = page.Choice("RadioGroup2") == 0 ? rpl::NumberOrder::LocalDeparture
                                                  : rpl::NumberOrder::FlightNumber;
    page.host().Search(input, {page.button(), page.Label("Label1"), QString(), page.Edit("Edit1")});
}

// Both edits are handed over, so that a refusal of either text can put the focus into the edit it
// concerns.
void RunOriginDestination(SearchPage& page) {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::OriginDestination;
    input.text = page.Text("Edit2");
    input.text2 = page.Text("Edit3");
    page.host().Search(input, {page.button(), page.Label("Label3"), QStringLiteral(" "),
                               page.Edit("Edit2"), page.Edit("Edit3")});
}

void RunType(SearchPage& page) {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Type;
    input.text = page.Text("Edit6");
    page.host().Search(input, {page.button(), page.Label("Label4"), QString(), page.Edit("Edit6")});
}

// Keeping and restoring both take the path from here, so they work on the same file.
std::filesystem::path SettingsFile(SearchPage& page) {
    return page.host().programDir() / rpl::kSettingsFileName;
}

// Search returns no outcome, so the box's state is kept once the call returns, whether or not the
// text was accepted.
void RunRoute(SearchPage& page) {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Route;
    input.text = page.Text("Edit7");
    input.whole = page.Checked("WholeRoute");
    page.host().Search(input, {page.button()});
    // A result here is a warning text, not a failure of the search: it is only shown as a note,
    // and the handler ends normally.
    if (const auto warning = rpl::KeepWholeRoute(SettingsFile(page), input.whole))
        page.host().Note(*warning);
}

// Runs at the end of the page's constructor. Setting the box starts no search, since nothing is
// connected to it; RunRoute reads it later.
void RestoreRoute(SearchPage& page) {
    page.SetChecked("WholeRoute", rpl::LoadWholeRoute(SettingsFile(page)));
}

// The planning page's edits, in the order of the criteria.
constexpr std::array<std::pair<std::string rpl::PlanTexts::*, const char*>, 8> kPlanEdits = {{
    {&rpl::PlanTexts::from, "EditDe"},
    {&rpl::PlanTexts::to, "EditPara"},
    {&rpl::PlanTexts::airline, "EditEmpresa"},
    {&rpl::PlanTexts::type, "EditTipo"},
    {&rpl::PlanTexts::window, "EditPartida"},
    {&rpl::PlanTexts::maxEet, "EditDuracao"},
    {&rpl::PlanTexts::maxNm, "EditNm"},
    {&rpl::PlanTexts::route, "EditRota"},
}};

// Reads all eight texts, has them parsed together, and then either refuses or searches. A refusal
// returns early, so refused texts reach neither Plan nor the settings file.
void RunPlan(SearchPage& page) {
    rpl::PlanTexts texts;
    // Each pair joins a member of PlanTexts to the edit that fills it: the first one puts the text
    // of EditDe into texts.from. A new criterion needs a new pair, or its edit is neither read nor
    // restored.
    for (const auto& [member, edit] : kPlanEdits) texts.*member = page.Text(edit);
    auto read = rpl::ReadPlanTexts(texts);
    if (const auto* refusal = std::get_if<rpl::PlanRefusal>(&read)) {
        // The refusal's field serves as an index into kPlanEdits, so the pairs must stay in the
        // order of that enum: value 3 leads to EditTipo. The edit is passed as the first one, with
        // InputField::First to match, whichever of the eight it is.
        Refuse(page.host(), {refusal->message, rpl::InputField::First},
               page.Edit(kPlanEdits[static_cast<std::size_t>(refusal->field)].second));
        return;
    }
    // A reference, not a copy: what is set below changes the value inside the variant, and that is
    // what Plan receives.
    auto& input = std::get<rpl::PlanInput>(read);
    // After the journey's last arrival: from where it ended, unless another origin is asked.
    if (page.Checked("AposChegada")) {
        // Empty when the journey has no legs; the checked box then changes nothing in the search.
        input.after = page.host().AfterJourney();
        // With a last arrival at SBSP and EditDe empty, the origin becomes SBSP. With SBGR typed,
        // the origin stays SBGR and only the limit in after still applies.
        if (input.after && input.from.empty()) input.from = {input.after->at};
    }
    page.host().Plan(input, {page.button()});
    // Keeps the texts as typed, not the parsed input, so an origin taken from the journey is not
    // written back as if the user had entered it. The state of AposChegada is not among them.
    if (const auto warning = rpl::KeepPlanTexts(SettingsFile(page), texts))
        page.host().Note(*warning);
}

// Walks the same table as RunPlan in the other direction, so each text returns to the edit it was
// read from.
void RestorePlan(SearchPage& page) {
    const rpl::PlanTexts texts = rpl::LoadPlanTexts(SettingsFile(page));
    for (const auto& [member, edit] : kPlanEdits) page.SetText(edit, texts.*member);
}

// A label and its field side by side on one line of the planning page.
void AddField(std::vector<ControlSpec>& controls, const char* label, const char* edit,
              const QString& text, int x, int y, int labelWidth, int width, int maxChars,
              const QString& tip) {
    // The label sits 4 pixels lower than its edit, to line up with the text inside it. Its size is
    // 0 by 0 because a label uses only the top left corner. The buddy is given by name, as the
    // edit is added only after it.
    controls.push_back(
        {.kind = K::kLabel, .name = label, .place = {x, y + 4, 0, 0}, .text = text, .buddy = edit});
    // The edit starts labelWidth to the right of x: for "De:" that is 4 + 24 = 28, and with a
    // width of 92 it ends at 120, just before the next label at 124. enterRuns keeps its default,
    // so Enter in these edits runs the search.
    controls.push_back({.kind = K::kEdit,
                        .name = edit,
                        .place = {x + labelWidth, y, width, 21},
                        .edit = {.maxChars = maxChars, .hint = tip}});
}

// Lays the criteria out on two lines, at y 1 and y 24, four fields each. The edit names must match
// those in kPlanEdits, through which RunPlan and RestorePlan find them.
SearchPageSpec PlanRow() {
    std::vector<ControlSpec> c;
    // 29 characters hold six four-letter codes with their commas: 6 x 4 + 5 = 29.
    AddField(c, "LabelDe", "EditDe", QStringLiteral("&De:"), 4, 1, 24, 92, 29,
             QStringLiteral("ICAO de origem; vários separados por vírgulas (ex. SBGR,SBSP)"));
    AddField(c, "LabelPara", "EditPara", QStringLiteral("&Para:"), 124, 1, 32, 92, 29,
             QStringLiteral("ICAO de destino; vários separados por vírgulas"));
    AddField(c, "LabelEmpresa", "EditEmpresa", QStringLiteral("&Empresa:"), 254, 1, 52, 36,
             int(rpl::kAirlineMax), QStringLiteral("ICAO da empresa (ex. GLO)"));
    AddField(c, "LabelTipo", "EditTipo", QStringLiteral("T&ipo:"), 348, 1, 30, 50,
             int(rpl::kAircraftTypeMax), QStringLiteral("parte do tipo da aeronave (ex. 738)"));
    // 11 characters are just enough for a full range: "22:00-02:00" is 5 + 1 + 5.
    AddField(c, "LabelPartida", "EditPartida", QStringLiteral("Par&tida entre:"), 4, 24, 74, 80, 11,
             QStringLiteral("hora local, de-até; pode passar da meia-noite (ex. 22:00-02:00)"));
    AddField(c, "LabelDuracao", "EditDuracao", QStringLiteral("D&uração até:"), 164, 24, 66, 40, 5,
             QStringLiteral("duração máxima do voo, HH:MM (ex. 02:30)"));
    AddField(c, "LabelNm", "EditNm", QStringLiteral("&NM até:"), 276, 24, 44, 46, 6,
             QStringLiteral("distância máxima em milhas náuticas"));
    AddField(c, "LabelRota", "EditRota", QStringLiteral("R&ota:"), 372, 24, 32, 84,
             int(rpl::kRouteMax), QStringLiteral("parte da rota completa (ex. UZ6)"));
    // Has no action, so a click runs RunPlan and the page takes it as its button(). An action
    // given here would leave the page without a search button.
    c.push_back({.kind = K::kButton,
                 .name = "ButtonPlanejar",
                 .place = {434, 0, 75, 23},
                 .text = QStringLiteral("&Consultar")});
    // The lambda captures nothing, which is what lets it convert to the plain function pointer
    // PageAction; it gets the page as its argument instead. Being a button's action, it passes
    // through the host's OnClick like a search does.
    c.push_back(
        {.kind = K::kButton,
         .name = "ButtonJornada",
         .place = {492, 24, 126, 22},
         .text = QStringLiteral("Adicionar à &jornada"),
         .tip = QStringLiteral("a linha escolhida da grade vira a próxima perna da jornada"),
         .action = [](SearchPage& page) { page.host().AddToJourney(); }});
    // Toggling the box does nothing by itself: RunPlan reads it at the next search.
    c.push_back({.kind = K::kCheck,
                 .name = "AposChegada",
                 .place = {514, 3, 106, 17},
                 .text = QStringLiteral("&após a chegada"),
                 .tip = QStringLiteral("só partidas da chegada da última perna em diante, com o "
                                       "tempo de solo, no mesmo dia ou no seguinte")});
    // The Tab order is set apart from the order of creation: the box was added after
    // ButtonJornada, but Tab reaches it first, straight after ButtonPlanejar. The names are string
    // literals, so the stored pointers stay valid after this function returns.
    std::vector<const char*> order;
    for (const char* edit : {"EditDe", "EditPara", "EditEmpresa", "EditTipo", "EditPartida",
                             "EditDuracao", "EditNm", "EditRota"})
        order.push_back(edit);
    for (const char* control : {"ButtonPlanejar", "AposChegada", "ButtonJornada"})
        order.push_back(control);
    return {.name = "TabSheetPlan",
            .caption = QStringLiteral("Planejar"),
            .controls = std::move(c),
            .tabOrder = std::move(order),
            .focus = "EditDe",
            .run = RunPlan,
            .restore = RestorePlan};
}

// The rows stand in tab order. Controls are tied together by name only: a misspelt buddy or
// tabOrder entry throws as soon as the page is made, but one in focus shows up when the page is
// shown, and one inside a run function only when that search is started.
std::vector<SearchPageSpec> Rows() {
    std::vector<SearchPageSpec> rows;
    // Label1 has no text here; RunNumber hands it to the host together with the text to set.
    // RadioGroup2 gives no index, so its first item, "Horario", is the chosen one.
    rows.push_back({
        .name = "TabSheet1",
        .caption = QStringLiteral("por Voo"),
        .controls =
            {
                {.kind = K::kLabel,
                 .name = "Label7",
                 .place = {16, 8, 0, 0},
                 .text = QStringLiteral("Voo:"),
                 .buddy = "Edit1"},
                {.kind = K::kLabel, .name = "Label1", .place = {371, 8, 0, 0}},
                {.kind = K::kEdit,
                 .name = "Edit1",
                 .place = {50, 3, 73, 21},
                 .edit = {.maxChars = int(rpl::kFlightNumberMax),
                          .hint = QStringLiteral("exemplo: GLO1757 ou 1757")}},
                {.kind = K::kButton,
                 .name = "BitBtn4",
                 .place = {141, 2, 75, 25},
                 .text = QStringLiteral("Consultar")},
                // The order; hidden.
                {.kind = K::kChoice,
                 .name = "RadioGroup2",
                 .place = {224, 1, 137, 33},
                 .text = QStringLiteral("Ordenado por"),
                 .items = {QStringLiteral("Horario"), QStringLiteral("Voo")},
                 .columns = 2,
                 .hidden = true},
            },
        .tabOrder = {"Edit1", "BitBtn4", "RadioGroup2"},
        .focus = "Edit1",
        .run = RunNumber,
    });
    // Label8 marks two letters for two fields: Alt+O goes to Edit2 as its buddy, and Alt+D to
    // Edit3 as its second buddy. Edit3 has no label of its own, hence the secondName.
    rows.push_back({
        .name = "TabSheet2",
        .caption = QStringLiteral("por Origem - Destino"),
        .controls =
            {
                {.kind = K::kLabel,
                 .name = "Label8",
                 .place = {49, 24, 0, 0},
                 .text = QStringLiteral("ICAO de &Origem e &Destino"),
                 .buddy = "Edit2",
                 .secondBuddy = "Edit3",
                 .secondName = QStringLiteral("ICAO de destino")},
                {.kind = K::kLabel, .name = "Label3", .place = {336, 8, 0, 0}},
                {.kind = K::kEdit,
                 .name = "Edit2",
                 .place = {48, 0, 52, 21},
                 .edit = {.maxChars = int(rpl::kIcaoMax),
                          .hint = QStringLiteral("entre com o código ICAO de origem")}},
                {.kind = K::kEdit,
                 .name = "Edit3",
                 .place = {104, 0, 52, 21},
                 .edit = {.maxChars = int(rpl::kIcaoMax),
                          .hint = QStringLiteral("entre com o código ICAO de destino")}},
                {.kind = K::kButton,
                 .name = "BitBtn5",
                 .place = {200, 8, 75, 25},
                 .text = QStringLiteral("Consultar")},
            },
        .tabOrder = {"Edit2", "Edit3", "BitBtn5"},
        .focus = "Edit2",
        .run = RunOriginDestination,
    });
    // Enter in Edit6 and a click on BitBtn3 both end in RunType, since the edit keeps enterRuns
    // and the button has no action.
    rows.push_back({
        .name = "TabSheet5",
        .caption = QStringLiteral("por Aeronave"),
        .controls =
            {
                {.kind = K::kLabel,
                 .name = "Label6",
                 .place = {8, 16, 0, 0},
                 .text = QStringLiteral("Digite parte do tipo da aeronave :"),
                 .buddy = "Edit6"},
                {.kind = K::kLabel, .name = "Label4", .place = {336, 16, 0, 0}},
                {.kind = K::kEdit,
                 .name = "Edit6",
                 .place = {176, 8, 57, 21},
                 .edit = {.maxChars = int(rpl::kAircraftTypeMax),
                          .hint = QStringLiteral("ex. 737 , 733, 732, MD11, 320")}},
                {.kind = K::kButton,
                 .name = "BitBtn3",
                 .place = {248, 8, 57, 25},
                 .text = QStringLiteral("Consultar")},
            },
        .tabOrder = {"Edit6", "BitBtn3"},
        .focus = "Edit6",
        .run = RunType,
    });
    // The page opens with the focus in Edit7 although BitBtn11 comes first in the Tab order, so
    // the first Tab from there goes to WholeRoute. RestoreRoute sets that box when the page is
    // made.
    rows.push_back({
        .name = "TabSheet6",
        .caption = QStringLiteral("por Rota"),
        .controls =
            {
                {.kind = K::kLabel,
                 .name = "Label11",
                 .place = {4, 10, 0, 0},
                 .text = QStringLiteral("Digite parte da rota. ex. UA310"),
                 .buddy = "Edit7"},
                {.kind = K::kLabel,
                 .name = "Label12",
                 .place = {8, 24, 0, 0},
                 .text = QStringLiteral("(constante no RPL)")},
                // The hint text is kept, but hints are off for this edit.
                {.kind = K::kEdit,
                 .name = "Edit7",
                 .place = {158, 3, 121, 21},
                 .edit = {.maxChars = int(rpl::kRouteMax),
                          .hint = QStringLiteral("ex. UA310"),
                          .showHint = false}},
                {.kind = K::kButton,
                 .name = "BitBtn11",
                 .place = {287, 3, 75, 24},
                 .text = QStringLiteral("Consultar")},
                // The search matches the whole route and the grid adds the whole texts.
                {.kind = K::kCheck,
                 .name = "WholeRoute",
                 .place = {372, 6, 110, 17},
                 .text = QStringLiteral("rota completa"),
                 .tip = QStringLiteral("procura também nas linhas de continuação da rota e "
                                       "mostra a rota e as observações completas")},
            },
        .tabOrder = {"BitBtn11", "Edit7", "WholeRoute"},
        .focus = "Edit7",
        .run = RunRoute,
        .restore = RestoreRoute,
    });
    // Added last, so "Planejar" is the last tab.
    rows.push_back(PlanRow());
    return rows;
}

}  // namespace

// The table is built once, on the first call, and later calls return the same vector. Pages hold
// references to its rows, so it has to stay unchanged for as long as they live.
const std::vector<SearchPageSpec>& SearchPageSpecs() {
    static const std::vector<SearchPageSpec> rows = Rows();
    return rows;
}

}  // namespace rpl::app
