/*
 * Turns the text of a Retry-After header into a wait in seconds. The value is trimmed, then read
 * as a plain count if it holds digits alone, and as an HTTP date otherwise. A date becomes the
 * time left after the caller's own clock reading, and text that fits neither form gives nullopt.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine {
namespace {

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "Sun, 06 Nov 1994 08:49:37 GMT", the one date form a server may send today.
std::optional<double> ParseHttpDate(const std::string& text, double now) {
    char weekday[4] = {}, month[4] = {}, zone[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // A space in the format matches any run of white space, so the two blanks left after "Sun" by
    // the replaced comma still parse. The width 3 leaves room for the closing zero in each buffer.
    if (std::sscanf(text.c_str(), "%3s %d %3s %d %d:%d:%d %3s", weekday, &day, month, &year, &hour, &minute,
                    &second, zone) != 8 ||
        std::strcmp(zone, "GMT") != 0)
        return std::nullopt;
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto found = std::find_if(kMonths.begin(), kMonths.end(),
                                    [&](const char* name) { return std::strcmp(name, month) == 0; });
    if (found == kMonths.end() || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = int(found - kMonths.begin());
    date.tm_mday = day;
    date.tm_hour = hour;
    date.tm_min = minute;
    date.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the local zone. A date already past
    // gives 0, not a negative wait.
    return std::max(0.0, double(timegm(&date)) - now);
}

} // namespace

std::optional<double> ParseRetryAfter(const std::string& value, double now) {
    const std::string text = Trim(value);
    if (text.empty())
        return std::nullopt;
    // Ten digits or more become 1e9 at once, because std::stol throws when a number does not fit
    // in a long; nine digits fit even in 32 bits.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return text.size() > 9 ? 1e9 : double(std::stol(text));
    // The weekday's comma is part of the date's form, not a separator.
    std::string spaced = text;
    std::replace(spaced.begin(), spaced.end(), ',', ' ');
    return ParseHttpDate(spaced, now);
}

} // namespace engine
