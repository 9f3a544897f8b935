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
    try {
        const rpl::Settings read = rpl::LoadSettings(file);
        rpl::SaveOffset(file, read.texto.substr(0, 1));
        const rpl::Settings back = rpl::LoadSettings(file);
        if (back.numero != 2 || !back.condicao)
            std::abort();  // what was just written must read back
    } catch (const rpl::Error&) {
    }
    return 0;
}
