#pragma once

#include <string>
#include <string_view>

namespace engine {

// `data` as a gzip stream (RFC 1952), what an HTTP body with Content-Encoding: gzip carries.
std::string GzipCompress(std::string_view data);
// The data of a gzip stream; throws std::runtime_error for a stream that is damaged or not gzip.
std::string GzipDecompress(std::string_view stream);

} // namespace engine
