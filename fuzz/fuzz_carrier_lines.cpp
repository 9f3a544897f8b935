// The carrier line reader and the flight line parser on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "core/acquisition/carrier_file.h"
#include "core/error.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile file(data, size);
    rpl::LineReader reader(file.path());
    std::string_view line;
    std::size_t total = 0;
    rpl::RplFlight flight;
    while (reader.Next(line)) {
        total += line.size();
        if (total > size) std::abort();  // a line made of bytes that were never read
        for (char c : line)
            if (c == '\n') std::abort();  // a line end inside a line
        try {
            if (rpl::ParseFlightLine(line, flight) && flight.eobt.size() != 19) std::abort();
        } catch (const rpl::Error&) {
            // a time that does not convert is a normal outcome
        }
    }
    return 0;
}
