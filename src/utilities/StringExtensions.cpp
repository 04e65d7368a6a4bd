/*
 * Builds changed copies of text for display, rich text and names, leaving the arguments as they
 * are. Replace does the shared work: its character overload turns each separator into a string and
 * calls the string overload, and the file-name and class-name functions reach it with one shared
 * set of characters. Letters are judged by plain byte ranges, so the results do not depend on the
 * locale.
 */
#include "src/utilities/StringExtensions.h"

#include "src/ArcadeNamespace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace arcade {
namespace {

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
    return c >= 'a' && c <= 'z';
}
bool IsLetter(char c) {
    return IsUpper(c) || IsLower(c);
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
// return.
bool IsWhiteSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
char ToUpper(char c) {
    return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}
char ToLower(char c) {
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

int ColorByte(float channel) {
    // NaN is replaced first because clamp would let it through and lround has no defined result
    // for it. A channel of 0.5 becomes 127.5 and rounds to 128, written as 80 in hex.
    const float clamped = std::clamp(std::isnan(channel) ? 0.f : channel, 0.f, 1.f);
    return static_cast<int>(std::lround(clamped * 255.f));
}

std::string Join(const std::vector<std::string>& pieces, const std::string& separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            out += separator;
        out += pieces[i];
    }
    return out;
}

} // namespace

const std::set<char>& StringExtensions::INVALID_FILE_NAME_CHARACTERS() {
    // Built once, on the first call, and then shared by reference.
    static const std::set<char> characters = [] {
        std::set<char> set{'<', '>', ':', '"', '/', '\\', '|', '?', '*', '\x7f'};
        for (char c = 0; c < 32; ++c)
            set.insert(c);
        return set;
    }();
    return characters;
}

std::string StringExtensions::ToDisplayValue(const std::string& value) {
    if (value.empty())
        return value;
    std::string out;
    // At most one space is added per character, so twice the length is enough and the loop does
    // not reallocate.
    out.reserve(value.size() * 2);
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Each capital is treated alone, so a run of them is spread out: "HTTPServer" becomes "H T
        // T P Server".
        if (i > 0 && IsUpper(c) && value[i - 1] != ' ')
            out += ' ';
        out += c;
    }
    return out;
}

std::string StringExtensions::SetColor(const std::string& value, const Color& color) {
    // Eight hex digits and the terminating null. ColorByte keeps each channel within 0 to 255, so
    // two digits hold it.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", ColorByte(color.r), ColorByte(color.g),
                  ColorByte(color.b), ColorByte(color.a));
    return SetColor(value, std::string(hex));
}

std::string StringExtensions::SetColor(const std::string& value, const std::string& color) {
    return "<color=" + color + ">" + value + "</color>";
}

// Scans from left to right, collecting characters into `piece` until a separator matches at the
// current position. Dropping empty pieces merges neighbouring separators and removes those at
// either end: "-a--b-" split at "-" and joined with "+" gives "a+b".
std::string StringExtensions::Replace(const std::string& value, const std::vector<std::string>& separators,
                                      const std::string& newValue) {
    std::vector<std::string> pieces;
    std::string piece;
    for (size_t i = 0; i < value.size();) {
        const auto match = std::find_if(separators.begin(), separators.end(), [&](const std::string& s) {
            // An empty separator would match everywhere without moving `i` forward, and the loop
            // would not end.
            return !s.empty() && value.compare(i, s.size(), s) == 0;
        });
        if (match == separators.end()) {
            piece += value[i++];
            continue;
        }
        if (!piece.empty())
            pieces.push_back(std::move(piece));
        // A moved-from string has an unspecified value, so it is cleared before the next piece is
        // collected.
        piece.clear();
        i += match->size();
    }
    if (!piece.empty())
        pieces.push_back(std::move(piece));
    return Join(pieces, newValue);
}

std::string StringExtensions::Replace(const std::string& value, const std::vector<char>& separators,
                                      const std::string& newValue) {
    std::vector<std::string> asStrings;
    asStrings.reserve(separators.size());
    for (char c : separators)
        asStrings.emplace_back(1, c);
    return Replace(value, asStrings, newValue);
}

// A name made up only of invalid characters leaves no pieces and comes back empty, so callers that
// need a name must check for that.
std::string StringExtensions::ToValidFileName(const std::string& value) {
    if (value.empty())
        return value;
    const auto& invalid = INVALID_FILE_NAME_CHARACTERS();
    return Replace(value, std::vector<char>(invalid.begin(), invalid.end()), "");
}

std::string StringExtensions::ToValidClassName(const std::string& value) {
    if (value.empty())
        return value;
    const auto& invalid = INVALID_FILE_NAME_CHARACTERS();
    std::vector<char> separators(invalid.begin(), invalid.end());
    for (char c : {'[', ']', ' ', '{', '}', '(', ')'})
        separators.push_back(c);
    return Replace(value, separators, "");
}

// Works word by word on a copy; characters between words are stepped over and kept.
std::string StringExtensions::ToTitleCase(const std::string& value) {
    std::string out = value;
    for (size_t start = 0; start < out.size();) {
        // A word is a run of letters and digits, with apostrophes inside it ("don't", "3rd").
        auto inWord = [&](size_t i) {
            // An apostrophe counts only with a letter after it, so "don't" is one word while the
            // closing quote in "dogs'" ends the word before it.
            return IsLetter(out[i]) || IsDigit(out[i]) ||
                   (out[i] == '\'' && i > start && i + 1 < out.size() && IsLetter(out[i + 1]));
        };
        if (!IsLetter(out[start]) && !IsDigit(out[start])) {
            ++start;
            continue;
        }
        size_t end = start;
        bool hasLower = false;
        for (; end < out.size() && inWord(end); ++end)
            hasLower = hasLower || IsLower(out[end]);
        // A word without lower-case letters counts as an acronym only if it holds a letter. "NASA"
        // and a lone "A" are kept as they are; "mCDONALD" has a lower-case letter and becomes
        // "Mcdonald".
        const bool acronym =
            !hasLower && std::any_of(out.begin() + static_cast<std::ptrdiff_t>(start),
                                     out.begin() + static_cast<std::ptrdiff_t>(end), IsLetter);
        if (!acronym) {
            out[start] = ToUpper(out[start]);
            for (size_t i = start + 1; i < end; ++i)
                out[i] = ToLower(out[i]);
        }
        // The character at `start` is a letter or digit, so `end` lies at least one past it and
        // the loop moves on.
        start = end;
    }
    return out;
}

std::string StringExtensions::ToTitleCaseUnmodified(const std::string& value) {
    if (value.empty())
        return value;
    std::string out = value;
    if (!IsWhiteSpace(out[0]))
        out[0] = ToUpper(out[0]);
    // Compares with the character before, so only the start of each run of text after white space
    // changes: "hello big-red WORLD" becomes "Hello Big-red WORLD".
    for (size_t i = 1; i < out.size(); ++i)
        if (IsWhiteSpace(out[i - 1]) && !IsWhiteSpace(out[i]))
            out[i] = ToUpper(out[i]);
    return out;
}

// The cut is made on the raw text, before ToDisplayValue adds spaces that would shift the count.
// "PlayerController" has 16 characters; cutting 10 leaves "Player". The length is independent of
// the tag, so a cut of 4 would leave "PlayerContro".
std::string StringExtensions::ToTaggedDisplayValue(const std::string& value, const std::string& tag,
                                                   int stripLengthEnd) {
    std::string shown = value;
    const bool endsWithTag =
        value.size() >= tag.size() && value.compare(value.size() - tag.size(), tag.size(), tag) == 0;
    // A strip length beyond the text cuts all of it; a negative one cuts nothing.
    if (endsWithTag)
        shown.resize(value.size() - std::min(value.size(), static_cast<size_t>(std::max(stripLengthEnd, 0))));
    return "[" + tag + "] " + ToDisplayValue(shown);
}

// Cuts exactly the tag's own length, so a matching tag moves from the end to the front.
std::string StringExtensions::ToTaggedDisplayValue(const std::string& value, const std::string& tag) {
    return ToTaggedDisplayValue(value, tag, static_cast<int>(tag.size()));
}

} // namespace arcade
