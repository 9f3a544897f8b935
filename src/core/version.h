// The program's version: the top CMakeLists' project() version, the one place it is written
// (the CLI's --version, the window's caption and "Sobre", the package).
#pragma once

#include <string>
#include <string_view>

namespace rpl {

inline constexpr std::string_view kVersion = RPL_VERSION;

// The window's caption: "Consulta de vôos da AVORIN - v.1.7 alpha" for version 1.7.
inline std::string ProgramCaption() {
    return "Consulta de vôos da AVORIN - v." + std::string(kVersion) + " alpha";
}

}  // namespace rpl
