// The search pages' table: one row per page, and the run that turns its fields into a search.
#include <QtWidgets/QLabel>

#include "app/pages/search_page.h"
#include "core/queries/searches.h"
#include "core/text/edit_text.h"

namespace rpl::app {
namespace {

using K = ControlKind;

void RunNumber(SearchPage& page) {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Number;
    input.text = page.Text("Edit1");
    input.order = page.Choice("RadioGroup2") == 0 ? rpl::NumberOrder::LocalDeparture
                                                  : rpl::NumberOrder::FlightNumber;
    page.host().Search(input, {page.button(), page.Label("Label1"), QString(), page.Edit("Edit1")});
}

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

void RunRoute(SearchPage& page) {
    rpl::SearchInput input;
    input.kind = rpl::SearchKind::Route;
    input.text = page.Text("Edit7");
    input.whole = page.Checked("WholeRoute");
    page.host().Search(input, {page.button()});
}

std::vector<SearchPageSpec> Rows() {
    std::vector<SearchPageSpec> rows;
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
    rows.push_back({
        .name = "TabSheet2",
        .caption = QStringLiteral("por Origem - Destino"),
        .controls =
            {
                {.kind = K::kLabel,
                 .name = "Label8",
                 .place = {49, 24, 0, 0},
                 .text = QStringLiteral("ICAO de Origem e Destino"),
                 .buddy = "Edit2"},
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
    });
    return rows;
}

}  // namespace

const std::vector<SearchPageSpec>& SearchPageSpecs() {
    static const std::vector<SearchPageSpec> rows = Rows();
    return rows;
}

}  // namespace rpl::app
