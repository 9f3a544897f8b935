// The validity of the stored edition as a whole: its start as the carrier files' header gives it
// ("25jun.2026") and the last day any stored flight is valid, for the status bar and for the
// start-up's word that the data no longer cover today.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace rpl {

class Store;

struct EditionValidity {
    std::optional<std::chrono::sys_days> start;  // unreadable header text: none
    std::optional<std::chrono::sys_days> end;    // the latest readable "ate" of cs
    bool openEnd = false;                        // some flight is valid until further notice
};

// The header's validity start, "DDmmm.YYYY" with the month's Portuguese abbreviation (the dot
// may be missing); nothing when it cannot be read.
std::optional<std::chrono::sys_days> ReadHeaderDate(std::string_view text);

// Reads the whole of cs once (about half a second at a million flights): for a thread of its own.
EditionValidity ReadEditionValidity(const Store& store);

// The second panel: "Válido de 25/06/2026 a 01/07/2026" ("… até nova ordem" when only open
// ends remain); the design's "Inicio de validade: X" with the stored text when the start or the
// end cannot be read.
std::string ValidityPanelText(const EditionValidity& validity, std::string_view stored);

// "Dados vencidos em 01/07/2026" when no stored flight is valid on `today` or later (no open
// end, the latest end before today); nothing otherwise.
std::optional<std::string> ExpiredText(const EditionValidity& validity,
                                       std::chrono::sys_days today);

}  // namespace rpl
