#pragma once

#include <string>
#include <string_view>

namespace engine {

// `text` with every control byte written as an escape (\0, \t, \n, \r, \xNN), so a message shows a
// name whole: a NUL would end it early, a newline would fake a second line.
std::string Printable(std::string_view text);

} // namespace engine
