/*
 * Decides from the text of an address alone, without a name lookup, whether data may be sent to
 * it. CheckHttpAddress tests the bytes, the scheme, the authority and the host in that order and
 * returns the first objection, or an empty string if there is none. IsLoopback grants the one
 * exception to https, and expects a lowercase host without a port, with IPv6 brackets kept.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string Lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]")
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.rfind("127.", 0) != 0)
        return false;
    int parts = 0;
    size_t start = 0;
    while (start <= host.size()) {
        // A missing dot gives npos, which min turns into the end of the text; `start` then passes
        // the size and the loop ends. A trailing dot leaves an empty fifth part, which is refused.
        const size_t end = std::min(host.find('.', start), host.size());
        const std::string part = host.substr(start, end - start);
        // The order matters: stoi runs only on one to three digits, so it can neither throw nor
        // overflow.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

} // namespace

std::string CheckHttpAddress(const std::string& url) {
    for (const unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f)
            return "the address holds a space, a control character or a non-ASCII byte";
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return "the address does not start with http:// or https://";
    const std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme != "http" && scheme != "https")
        return "the address does not start with http:// or https://";
    const size_t authorityStart = schemeEnd + 3;
    // The authority ends at the first of these characters, so an @ later in the path or query is
    // not taken for a user name.
    const size_t authorityEnd = std::min(url.find_first_of("/?#", authorityStart), url.size());
    const std::string authority = url.substr(authorityStart, authorityEnd - authorityStart);
    if (authority.find('@') != std::string::npos)
        return "the address holds a user name or password";
    std::string host = authority;
    if (!host.empty() && host.front() == '[') {
        // An IPv6 host has colons of its own, so a port is looked for only after the bracket:
        // "[::1]:8080" becomes "[::1]".
        const size_t close = host.find(']');
        if (close == std::string::npos)
            return "the address has no host";
        const std::string rest = host.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return "the address has no host";
        host = host.substr(0, close + 1);
    } else if (const size_t colon = host.find(':'); colon != std::string::npos) {
        host = host.substr(0, colon);
    }
    host = Lower(host);
    if (host.empty() || host == "[]")
        return "the address has no host";
    if (scheme == "http" && !IsLoopback(host))
        return "plain http is allowed only to this machine (localhost, 127.0.0.1, [::1]); use https";
    return {};
}

} // namespace engine
