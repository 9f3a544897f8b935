/*
 * Builds the Portuguese title and time note for a printed report from the inputs that the queries
 * take, with the aerodrome's name looked up and left out when the code is unknown.
 */
#include "core/output/report_title.h"

#include "core/aerodromes/aerodromes.h"

namespace rpl {

std::string TimetableTitle(const TimetableInput& input) {
    std::string title = "Aeródromo: " + input.code;
    if (const Aerodrome* known = FindAerodrome(input.code)) title += " - " + known->nome;
    // The airline and type filters apply only to the whole week.
    if (input.day != TimetableDay::All) {
        // The day's numeric value is the index into TimetableDayItems(), so the enum and that list
        // must keep the same order.
        title += std::string("   Dia: ") + TimetableDayItems()[static_cast<int>(input.day)];
    } else {
        if (!input.airline.empty()) title += "   Empresa: " + input.airline;
        if (!input.type.empty()) title += "   Tipo: " + input.type;
    }
    return title;
}

std::string SearchTitle(const SearchInput& input) {
    switch (input.kind) {
        case SearchKind::Number:
            return "Pesquisa por voo: " + input.text;
        case SearchKind::OriginDestination:
            return "Pesquisa por origem - destino: " + input.text + " - " + input.text2;
        case SearchKind::Type:
            return "Pesquisa por aeronave: " + input.text;
        case SearchKind::Route:
            return "Pesquisa por rota: " + input.text;
    }
    // Reached only by a kind that has no case above; such a search is titled with the bare word.
    return "Pesquisa";
}

std::string ReportTimeNote(const TimeView& view) {
    if (view.mode == TimeMode::Aerodromo) return "voos regulares na hora local de cada aeródromo";
    return "voos regulares em hora local (" + TimeModeShortText(view) + ")";
}

}  // namespace rpl
