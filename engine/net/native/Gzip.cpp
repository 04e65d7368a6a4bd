/*
 * Packs a buffer into a gzip stream and unpacks one with zlib, each call using a z_stream of its
 * own. Compression reserves its worst-case output and finishes in a single deflate, while
 * decompression, whose output size is not known beforehand, grows the result chunk by chunk. Both
 * throw std::runtime_error when zlib cannot start or the stream does not reach its end.
 */
#include "engine/net/Gzip.h"

#include <stdexcept>
#include <zlib.h>

namespace engine {
namespace {

constexpr int kGzipWindow = 15 + 16; // zlib's largest window, with a gzip header and trailer

} // namespace

std::string GzipCompress(std::string_view data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zlib could not start compressing");
    std::string out(deflateBound(&stream, uLong(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int rc = deflate(&stream, Z_FINISH);
    // Cuts the reserve down to the bytes written. The stream is released before rc is tested, so
    // the throw leaks nothing.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("zlib could not compress the body");
    return out;
}

std::string GzipDecompress(std::string_view data) {
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK)
        throw std::runtime_error("zlib could not start decompressing");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (rc == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    inflateEnd(&stream);
    // Input that is cut short or empty leaves inflate unable to progress, so rc is not
    // Z_STREAM_END and the partial output is discarded.
    if (rc != Z_STREAM_END)
        throw std::runtime_error("not a complete gzip stream");
    return out;
}

} // namespace engine
