// Command lines and typed text on any bytes: the suite-to-host mapping must survive them and
// never touch a word made by quote_argument, and the UTF-8 and code page conversions the
// console applies to typed text must stay within their ranges.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    setenv("ZOTADRIVE", "/fuzz root", 1);

    (void)zota::sys::host_command(text);
    (void)zota::sys::host_path(text);
    const std::string quoted = zota::sys::quote_argument(text);
    if (quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'') std::abort();
    // A quoted answer after a product program and a product path stays exactly as it was.
    const std::string line = "\\ZOTA5\\ZHI.EXE \\ZOTA5\\ZOTACIR.HLP " + quoted;
    const std::string mapped = zota::sys::host_command(line);
    const std::string expected_start = "'/fuzz root/ZOTA5/zhi' '/fuzz root/ZOTA5/ZOTACIR.HLP' ";
    if (mapped != expected_start + quoted) std::abort();

    for (std::size_t at = 0; at < text.size();) {
        const std::size_t before = at;
        const char32_t u = zota::platform::next_utf8(text, at);
        if (at <= before || at > text.size() || u > 0x10FFFF) std::abort();
        const int c = zota::platform::unicode_to_cp437(u);
        if (c < -1 || c > 255) std::abort();
        std::string utf8;
        zota::platform::append_utf8(utf8, u);
        std::size_t again = 0;
        if (zota::platform::next_utf8(utf8, again) != u || again != utf8.size()) std::abort();
    }
    return 0;
}
