#pragma once

#include "engine/ui/Color32.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct RichTextChar {
    char32_t codepoint = 0;
    Color32 color;
};

// Rich text: UTF-8 with colour tags. `<color=#RRGGBBAA>` and `<color=RRGGBBAA>` (six digits: opaque)
// colour what follows until the matching `</color>`; tags nest. Anything else in angle brackets,
// including a malformed colour tag, is plain text (a RichTextLabel warns once of what looks like a tag).
class RichText {
public:
    // `unread`, when given, gets what looks like a tag but is none of the above ("size=60" of
    // "<size=60>", "color=zz"), each drawn as text.
    static std::vector<RichTextChar> Parse(std::string_view text, Color32 baseColor,
                                           std::vector<std::string>* unread = nullptr);
    // The text without its tags.
    static std::u32string Plain(std::string_view text);
    // "RRGGBB" or "RRGGBBAA", with or without a leading '#'.
    static std::optional<Color32> ParseHexColor(std::string_view hex);
    static std::u32string DecodeUtf8(std::string_view text);
};

} // namespace engine
