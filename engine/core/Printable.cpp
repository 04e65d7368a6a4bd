/*
 * Copies text byte by byte into a new string, swapping control bytes for visible escapes and
 * keeping the rest as they are.
 */
#include "engine/core/Printable.h"

#include <cstdio>

namespace engine {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\0':
            out += "\\0";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            // Without the cast, bytes from 0x80 up would be negative where char is signed and
            // count as control bytes, mangling UTF-8.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02x",
                              static_cast<unsigned>(static_cast<unsigned char>(c)));
                out += escape;
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace engine
