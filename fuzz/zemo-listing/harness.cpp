// A listing as the text view loads it, whatever the file holds: exactly the
// counted lines, each ended by a NUL inside the buffer, and the buffer
// closed by a zero byte, so walking the lines never leaves it.
#include "fuzz_support.h"

#include "zemo/simfiles.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<char> buffer;
    const int lines = zemo::SplitListing(bytes, buffer);
    FUZZ_CHECK(buffer.size() == size + 1 && buffer.back() == '\0');
    FUZZ_CHECK(lines >= 0 && static_cast<size_t>(lines) <= size);
    size_t at = 0;
    for (int k = 0; k < lines; ++k) {
        FUZZ_CHECK(at < buffer.size());
        const void* end = std::memchr(&buffer[at], '\0', buffer.size() - at);
        FUZZ_CHECK(end != nullptr);
        at = static_cast<size_t>(static_cast<const char*>(end) - buffer.data()) + 1;
    }
    // Nothing but the closing zero is left over.
    FUZZ_CHECK(at == buffer.size() || (at + 1 == buffer.size() && buffer[at] == '\0'));
    return 0;
}
