// The shell's completion of rpl_zavok-cli's command line, answered by the tool itself.
#pragma once

#include <span>
#include <string>

#include "cli/cli.h"

namespace rpl::cli {

// The option that asks for it, first on the command line; the shell's script passes the words
// after the program's name, the one being completed last.
inline constexpr std::string_view kCompleteOption = "--completar";

// Writes to ctx.out, one a line, what may stand for the last of `words` after the others: the
// commands, the options of the tool and of the command, the values an option takes (ICAO codes
// from the store for the aerodromes). Nothing where any file or text may go.
void Complete(Context& ctx, std::span<const std::string> words);

}  // namespace rpl::cli
