// Which file a carrier is read from when the folder holds it under two names: "GLO-CS.TXT",
// left by the fixed set's download, beside the weekly edition's "Cia_GLO_CS.txt". The later
// edition wins: the later validity start, then the later modification time.
#pragma once

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string_view>

namespace rpl {

// The validity start of a header as a day: "25jun.2026", "12Out2017" (a Portuguese month),
// "01/03/26", "01/03/2026", "010326"; nothing for any other text.
std::optional<std::chrono::sys_days> ReadValidityDate(std::string_view text);

struct Edition {
    std::optional<std::chrono::sys_days> start;  // nothing: no marker, or a text not a date
    std::timespec modified{};
};

// The edition of a carrier file; throws rpl::Error as the line reader does (a missing file, a
// dangling link, a FIFO or a device).
Edition EditionOf(const std::filesystem::path& file);

// Whether a is a later edition than b: a validity start that is a date beats none, a later one
// an earlier one; on equal starts the later modification time.
bool IsLaterEdition(const Edition& a, const Edition& b);

}  // namespace rpl
