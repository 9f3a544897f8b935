// The validity start of a carrier file's header, on arbitrary bytes.
#include <cstdint>
#include <cstdlib>

#include "core/acquisition/carrier_file.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzInputFile file(data, size);
    const std::string validity = rpl::ReadValidityStart(file.path());
    // The value is cut from the input (then converted): it can never be longer than it allows.
    if (validity.size() > size * 3) std::abort();
    return 0;
}
