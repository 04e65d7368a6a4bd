/*
 * Turns tagged UTF-8 text into code points that each carry a colour. Parse scans for angle
 * brackets and keeps a stack of colours; the text between two accepted tags is decoded in one
 * piece with the colour on top. Whatever is not accepted as a tag stays in that text. Plain runs
 * the same parser and drops the colours, so both agree on what a tag is.
 */
#include "engine/ui/RichText.h"

#include <cctype>

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The prefix has to be given in lower case, since only the text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::optional<Color32> RichText::ParseHexColor(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#')
        hex.remove_prefix(1);
    // An even length also keeps the second digit of each pair in range. "#FF8000" gives 255, 128,
    // 0 and the preset alpha of 255.
    if (hex.size() != 6 && hex.size() != 8)
        return std::nullopt;
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        channels[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return Color32(channels[0], channels[1], channels[2], channels[3]);
}

std::u32string RichText::DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the text. One byte is skipped, so decoding
        // resumes at the very next one.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits, and each continuation byte adds six. E2 82 AC goes
        // 0x2, 0x82, 0x20AC.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(valid ? cp : U'\uFFFD');
        i += valid ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

namespace {

// A name of letters and digits after an optional '/', then an optional "=value": what a writer means
// as a tag, as against "a < b" or "<3" in plain text.
bool LooksLikeTag(std::string_view tag) {
    size_t i = !tag.empty() && tag.front() == '/' ? 1 : 0;
    if (i >= tag.size() || !std::isalpha(static_cast<unsigned char>(tag[i])))
        return false;
    while (i < tag.size() && std::isalnum(static_cast<unsigned char>(tag[i])))
        ++i;
    // A value must not be empty or contain a space or '<': "size=60" passes, "b=" and "a=1 c" do
    // not.
    return i == tag.size() || (tag[i] == '=' && i + 1 < tag.size() && tag.find_first_of(" <", i) == tag.npos);
}

} // namespace

std::vector<RichTextChar> RichText::Parse(std::string_view text, Color32 baseColor,
                                          std::vector<std::string>* unread) {
    std::vector<RichTextChar> out;
    // The base colour at the bottom is never popped, so there is always a current colour. A
    // surplus closing tag is dropped from the text and changes nothing.
    std::vector<Color32> stack{baseColor};
    size_t plainStart = 0;
    auto flush = [&](size_t end) {
        for (char32_t cp : DecodeUtf8(text.substr(plainStart, end - plainStart)))
            out.push_back({cp, stack.back()});
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        const size_t close = text.find('>', i);
        // No later '<' can find a closing bracket either; the final flush emits the rest as text.
        if (close == std::string_view::npos)
            break;
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        std::optional<Color32> opened;
        bool closed = false;
        if (StartsWithNoCase(tag, "color=")) {
            std::string_view value = tag.substr(6);
            // Quotes are removed only as a matching pair, so a lone quote stays and the colour
            // fails to parse.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            opened = ParseHexColor(value);
        } else if (tag.size() == 6 && StartsWithNoCase(tag, "/color")) {
            closed = true;
        }
        // Only the '<' is passed over, so a tag inside is still found: in "<<color=#FF0000>" the
        // second bracket opens the colour.
        if (!opened && !closed) {
            if (unread && LooksLikeTag(tag))
                unread->emplace_back(tag);
            continue;
        }
        // Has to run before the stack changes, so that the text ahead of the tag keeps its old
        // colour.
        flush(i);
        if (opened)
            stack.push_back(*opened);
        else if (stack.size() > 1)
            stack.pop_back();
        plainStart = close + 1;
        // The loop's own increment then steps past the '>'.
        i = close;
    }
    flush(text.size());
    return out;
}

std::u32string RichText::Plain(std::string_view text) {
    std::u32string out;
    for (const RichTextChar& c : Parse(text, {}))
        out.push_back(c.codepoint);
    return out;
}

} // namespace engine
