#pragma once

#include "engine/core/Color.h"
#include "src/ArcadeNamespace.h"

#include <set>
#include <string>
#include <vector>

namespace arcade {

// Text helpers for display names, rich text and file and class names. Character classes follow
// invariant (ASCII) rules; bytes outside ASCII pass through untouched.
class StringExtensions {
public:
    // What file names may not hold on any platform we ship to: control characters and <>:"/\|?*.
    static const std::set<char>& INVALID_FILE_NAME_CHARACTERS();

    // A space before every upper-case letter but the first, unless one is there already:
    // "MusicMuted" -> "Music Muted".
    static std::string ToDisplayValue(const std::string& value);
    // "<color=RRGGBBAA>value</color>", the colour as eight upper-case hex digits without '#'.
    static std::string SetColor(const std::string& value, const Color& color);
    // The colour text goes in as given.
    static std::string SetColor(const std::string& value, const std::string& color);
    // Splits at every separator (the first listed wins where two match), drops empty pieces and joins
    // the rest with `newValue`.
    static std::string Replace(const std::string& value, const std::vector<std::string>& separators,
                               const std::string& newValue);
    static std::string Replace(const std::string& value, const std::vector<char>& separators,
                               const std::string& newValue);
    static std::string ToValidFileName(const std::string& value);
    // As a file name, without "[] {}()" either: "My Class (1)" -> "MyClass1".
    static std::string ToValidClassName(const std::string& value);
    // English title case: each word's first letter upper-case, the rest lower-case; a word already all
    // in capitals ("NASA") is kept.
    static std::string ToTitleCase(const std::string& value);
    // Upper-cases the first character and each one after white space; nothing is lower-cased.
    static std::string ToTitleCaseUnmodified(const std::string& value);
    // "[tag] " + the display value, with the last `stripLengthEnd` characters cut first when the value
    // ends with the tag: ("PlayerController", "Controller") -> "[Controller] Player".
    static std::string ToTaggedDisplayValue(const std::string& value, const std::string& tag,
                                            int stripLengthEnd);
    static std::string ToTaggedDisplayValue(const std::string& value, const std::string& tag);
};

} // namespace arcade
