/*
 * Keeps one compile-time table of carrier files and serves it in two orders: as written for the
 * import, and through an array of pointers for the download. The numbers in the table are checked
 * while compiling, and the second order is built from them, so both lists are constant data that
 * needs no setup call. The name functions go both ways between a designator and a file name, and
 * the folder function prefers the data folder named by the environment over the current one.
 */
#include "core/acquisition/carrier_set.h"

#include <algorithm>

#include "core/settings/data_folder.h"
#include "core/text/ascii.h"

namespace rpl {
namespace {

constexpr GuardMode U = GuardMode::kUnguarded;
constexpr GuardMode G = GuardMode::kGuarded;

// One list for both jobs. The airline with designator RSL is stored under that name by the
// download as well, so that an import after a download finds every file.
constexpr std::array<Carrier, kCarrierCount> kCarriers = {{
    {"BET-CS.TXT", U, 9},  {"FLB-CS.TXT", U, 10}, {"GSA-CS.TXT", U, 11}, {"TSD-CS.TXT", U, 12},
    {"VBR-CS.TXT", U, 13}, {"ARG-CS.TXT", U, 14}, {"LLB-CS.TXT", U, 15}, {"PEP-CS.TXT", U, 16},
    {"SKC-CS.TXT", G, 17}, {"ABJ-CS.TXT", G, 18}, {"PUA-CS.TXT", G, 19}, {"TVJ-CS.TXT", G, 20},
    {"PLY-CS.TXT", G, 21}, {"MSQ-CS.TXT", G, 22}, {"TIB-CS.TXT", G, 23}, {"TTL-CS.TXT", G, 24},
    {"NES-CS.TXT", G, 25}, {"RLE-CS.TXT", G, 26}, {"RSL-CS.TXT", G, 27}, {"PTN-CS.TXT", G, 28},
    {"GLO-CS.TXT", G, 29}, {"ONE-CS.TXT", G, 30}, {"VSP-CS.TXT", G, 31}, {"TAM-CS.TXT", G, 32},
    {"VRG-CS.TXT", G, 33}, {"ACA-CS.TXT", G, 1},  {"BAW-CS.TXT", G, 2},  {"DAL-CS.TXT", G, 3},
    {"SWR-CS.TXT", G, 4},  {"AAL-CS.TXT", G, 5},  {"LAP-CS.TXT", G, 6},  {"UAL-CS.TXT", G, 7},
    {"AVA-CS.TXT", G, 8},
}};

// The slot for 0 stays unused, so a number indexes its own slot. The range test must come before
// the lookup, which would otherwise read outside the array. With 33 entries, all in 1 to 33 and
// none seen twice, each number is taken exactly once.
constexpr bool DownloadOrderIsAPermutation() {
    std::array<bool, kCarrierCount + 1> seen{};
    for (const Carrier& c : kCarriers) {
        if (c.downloadOrder < 1 || c.downloadOrder > kCarrierCount || seen[c.downloadOrder])
            return false;
        seen[c.downloadOrder] = true;
    }
    return true;
}
static_assert(DownloadOrderIsAPermutation());

// BET has number 9 and lands in slot 8; ACA has number 1 and lands in slot 0. A repeated number
// would leave another slot null, which is why the permutation is asserted first.
constexpr std::array<const Carrier*, kCarrierCount> MakeDownloadList() {
    std::array<const Carrier*, kCarrierCount> list{};
    for (const Carrier& c : kCarriers) list[c.downloadOrder - 1] = &c;
    return list;
}

constexpr std::array<const Carrier*, kCarrierCount> kDownloadList = MakeDownloadList();

bool IsDesignator(std::string_view code) {
    return code.size() >= 2 && code.size() <= 4 &&
           std::all_of(code.begin(), code.end(), IsLetterOrDigit);
}

}  // namespace

std::string PublishedName(std::string_view icao) { return "Cia_" + std::string(icao) + "_CS.txt"; }

std::optional<std::string> CarrierOfFileName(std::string_view name) {
    constexpr std::string_view kListedEnd = "-CS.TXT";
    constexpr std::string_view kPublishedStart = "Cia_";
    constexpr std::string_view kPublishedEnd = "_CS.txt";
    std::string_view code;
    if (name.size() > kListedEnd.size() &&
        EqualsNoCase(name.substr(name.size() - kListedEnd.size()), kListedEnd))
        code = name.substr(0, name.size() - kListedEnd.size());
    else if (name.size() > kPublishedStart.size() + kPublishedEnd.size() &&
             EqualsNoCase(name.substr(0, kPublishedStart.size()), kPublishedStart) &&
             EqualsNoCase(name.substr(name.size() - kPublishedEnd.size()), kPublishedEnd))
        code = name.substr(kPublishedStart.size(),
                           name.size() - kPublishedStart.size() - kPublishedEnd.size());
    // A name of neither form leaves the code empty, and the minimum of two characters turns it
    // away here. The designator keeps the letter case it had, so "glo-cs.txt" gives "glo".
    if (!IsDesignator(code)) return std::nullopt;
    return std::string(code);
}

std::span<const Carrier, kCarrierCount> ImportList() { return kCarriers; }

std::span<const Carrier* const, kCarrierCount> DownloadList() { return kDownloadList; }

std::string RplFolder() {
    const auto named = NamedDataFolder();
    return named ? (*named / kRplFolder).string() : std::string(kRplFolder);
}

}  // namespace rpl
