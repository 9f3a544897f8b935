// The carrier set: the 33 carrier files, the order the import reads them in (with each file's
// guard mode), the order the download fetches them in, and the names and places they live at.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rpl {

// How ImportCarrierFile treats a flight line that fails: unguarded ends the import with the
// failure, guarded drops the line and goes on.
enum class GuardMode { kUnguarded, kGuarded };

struct Carrier {
    std::string_view name;  // the file name, on the server and in the folder
    GuardMode guard;
    int downloadOrder;  // 1..33
};

inline constexpr int kCarrierCount = 33;

// The folder beside the working folder that holds the carrier files.
inline constexpr std::string_view kRplFolder = "rpl";
// The default folder of the carrier files: kRplFolder under the current folder, or under the
// data folder the environment names (see settings/data_folder.h).
std::string RplFolder();
// The file whose header gives the validity start of the published set.
inline constexpr std::string_view kValiditySource = "VRG-CS.TXT";
// The file the single-file load reads; matched in the folder without regard to letter case.
inline constexpr std::string_view kSingleLoadFile = "vrg-cs.txt";

// The authority's server and where the carrier files are on it.
inline constexpr std::string_view kDefaultServer = "http://www.cgna.gov.br";
inline constexpr std::string_view kServerPath = "/rpl/Companhias/";

// The published name of a carrier's file: "Cia_<ICAO>_CS.txt".
std::string PublishedName(std::string_view icao);
// The designator of a carrier file's name, "<ICAO>-CS.TXT" or "Cia_<ICAO>_CS.txt" (letters
// compared without regard to case, the designator two to four letters or digits); nothing for
// any other name.
std::optional<std::string> CarrierOfFileName(std::string_view name);

// The carriers in import order.
std::span<const Carrier, kCarrierCount> ImportList();
// The same carriers in download order.
std::span<const Carrier* const, kCarrierCount> DownloadList();

}  // namespace rpl
