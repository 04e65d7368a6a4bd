/*
 * Fills a number or text into a label's format string.
 */
#pragma once

#include <string>

namespace volley {

// Puts `value` wherever the composite format has "{0}" ("Best: {0}" -> "Best: 12").
inline std::string FormatText(const std::string& format, const std::string& value) {
    std::string out;
    out.reserve(format.size() + value.size());
    for (size_t i = 0; i < format.size();) {
        // Near the end compare looks only at the characters left, so a cut-off "{0" is copied as
        // it stands.
        if (format.compare(i, 3, "{0}") == 0) {
            out += value;
            // Skips the placeholder; inserted text is not searched again.
            i += 3;
        } else {
            out += format[i++];
        }
    }
    return out;
}

inline std::string FormatText(const std::string& format, int value) { return FormatText(format, std::to_string(value)); }

} // namespace volley
