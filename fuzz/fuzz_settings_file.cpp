// Loading the settings file, and writing it back, on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/error.h"
#include "core/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("rpl_fuzz_settings_" + std::to_string(getpid()) + ".ini");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int numero = 0;
    std::string texto;
    bool condicao = false;
    try {
        rpl::LoadSettings(file, numero, texto, condicao);
        rpl::SaveSettings(file, 2, texto.substr(0, 1), true);
        int n2 = 0;
        std::string t2;
        bool c2 = false;
        rpl::LoadSettings(file, n2, t2, c2);
        if (n2 != 2 || !c2) std::abort();  // what was just written must read back
    } catch (const rpl::Error&) {
    }
    return 0;
}
