/*
 * Loads and stores search page choices in an ini file. Loading lets an exception from IniFile
 * reach the caller, while both Keep functions go through one helper that turns it into a warning
 * text.
 */
#include "core/queries/page_memory.h"

#include <array>
#include <functional>
#include <utility>

#include "core/settings/ini_file.h"

namespace rpl {
namespace {

using Member = std::string PlanTexts::*;
// Loading and keeping both walk this table, so a criterion added here is covered by both; renaming
// a key leaves values kept under the old one unread.
constexpr std::array<std::pair<const char*, Member>, 8> kPlanKeys = {{
    {"De", &PlanTexts::from},
    {"Para", &PlanTexts::to},
    {"Empresa", &PlanTexts::airline},
    {"Tipo", &PlanTexts::type},
    {"Partida", &PlanTexts::window},
    {"DuracaoAte", &PlanTexts::maxEet},
    {"NmAte", &PlanTexts::maxNm},
    {"Rota", &PlanTexts::route},
}};

// `write` only changes the ini in memory; opening, changing and saving share the one try, so a
// failure in any of them becomes the returned text.
std::optional<std::string> Kept(const std::filesystem::path& file,
                                const std::function<void(IniFile&)>& write) {
    try {
        IniFile ini(file);
        write(ini);
        // Each search keeps them: a file that already holds them is not synced to disk again.
        if (ini.Changed()) ini.Save();
        return std::nullopt;
    } catch (const std::exception& e) {
        return "A escolha não foi guardada em " + file.filename().string() + ": " + e.what();
    }
}

}  // namespace

PlanTexts LoadPlanTexts(const std::filesystem::path& file) {
    const IniFile ini(file);
    PlanTexts texts;
    for (const auto& [key, member] : kPlanKeys)
        texts.*member = ini.Read(kPlanSection, key).value_or("");
    return texts;
}

bool LoadWholeRoute(const std::filesystem::path& file) {
    // Only the exact text "1" gives true; a missing key or any other value gives false.
    return IniFile(file).Read(kRoutePageSection, kWholeRouteKey).value_or("0") == "1";
}

std::optional<std::string> KeepPlanTexts(const std::filesystem::path& file,
                                         const PlanTexts& texts) {
    return Kept(file, [&](IniFile& ini) {
        // Empty criteria are passed on too, so a field the user cleared does not come back with
        // its earlier value.
        for (const auto& [key, member] : kPlanKeys) ini.Write(kPlanSection, key, texts.*member);
    });
}

std::optional<std::string> KeepWholeRoute(const std::filesystem::path& file, bool whole) {
    return Kept(file, [&](IniFile& ini) {
        ini.Write(kRoutePageSection, kWholeRouteKey, whole ? "1" : "0");
    });
}

}  // namespace rpl
