/*
 * Turns the bytes of an Ogg Vorbis file into interleaved float samples, or throws
 * OggVorbisFormatError with a message naming the fault. Decode goes over the same bytes twice:
 * CheckPages walks the container without decoding anything, then stb_vorbis decodes, and its
 * output is gathered in chunks, held to a length limit and clamped. PageCrc and ReadU32 serve the
 * first pass; DecoderError words the decoder's failures in the second. Only the checksum table is
 * kept between calls.
 */
#include "engine/audio/OggVorbisFile.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h>

namespace engine {

namespace {

// The fixed part of a page header. Its last byte, at offset 26, gives the length of the segment
// table that follows.
constexpr size_t kPageHeaderBytes = 27;
constexpr uint8_t kFlagFirstPage = 0x02;
constexpr uint8_t kFlagLastPage = 0x04;

// Least significant byte first, whatever the host's byte order: 01 02 00 00 reads as 513. The
// caller makes sure four bytes are there.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, most significant bit first, no reflection,
// starting from 0 and with no final inversion.
const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            // Entry i is what byte i leaves after eight shifts. For i = 1 the bit starts at
            // 0x01000000 and reaches the top after seven shifts; the eighth drops it and brings in
            // the polynomial, so t[1] is 0x04c11db7.
            uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

uint32_t PageCrc(const uint8_t* page, size_t size) {
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i]; // the checksum field counts as zero
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFF];
    }
    return crc;
}

std::string At(size_t page, size_t offset) {
    return "page " + std::to_string(page) + " (byte " + std::to_string(offset) + ")";
}

// Walks the pages; throws on the first fault in the file's structure.
void CheckPages(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0)
        throw OggVorbisFormatError("not an Ogg file");
    size_t at = 0;
    size_t index = 0;
    uint32_t serial = 0;
    bool ended = false;
    while (at < bytes.size()) {
        if (ended)
            throw OggVorbisFormatError(std::to_string(bytes.size() - at) +
                                       " bytes follow the stream's last page");
        const uint8_t* page = bytes.data() + at;
        const size_t left = bytes.size() - at;
        // Each length is checked before the bytes it covers are read: the fixed header first, then
        // the segment table, then the body.
        if (left < kPageHeaderBytes)
            throw OggVorbisFormatError("truncated: " + At(index, at) + " ends inside its header");
        if (std::memcmp(page, "OggS", 4) != 0)
            throw OggVorbisFormatError(At(index, at) + " does not start with \"OggS\"");
        if (page[4] != 0)
            throw OggVorbisFormatError(At(index, at) + " has an unknown Ogg version " +
                                       std::to_string(page[4]));
        const size_t segments = page[26];
        if (left < kPageHeaderBytes + segments)
            throw OggVorbisFormatError("truncated: " + At(index, at) + " ends inside its segment table");
        // The segment table's entries add up to the body's length: two segments of 255 and 10
        // bytes make a page of 27 + 2 + 265 = 294 bytes.
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
            body += page[kPageHeaderBytes + i];
        const size_t size = kPageHeaderBytes + segments + body;
        if (left < size)
            throw OggVorbisFormatError("truncated: " + At(index, at) + " declares " + std::to_string(size) +
                                       " bytes but only " + std::to_string(left) + " remain");
        if (PageCrc(page, size) != ReadU32(page + 22))
            throw OggVorbisFormatError("damaged: the checksum of " + At(index, at) + " does not match");
        const uint8_t flags = page[5];
        const uint32_t pageSerial = ReadU32(page + 14);
        if (index == 0) {
            if (!(flags & kFlagFirstPage))
                throw OggVorbisFormatError("the first page does not begin a stream");
            serial = pageSerial;
        } else if (pageSerial != serial || (flags & kFlagFirstPage)) {
            throw OggVorbisFormatError(At(index, at) + " belongs to another stream; only one is played");
        }
        // Pages are numbered from 0, so the number in the header must equal the count of pages
        // already walked.
        if (ReadU32(page + 18) != index)
            throw OggVorbisFormatError(At(index, at) + " is out of order: a page is missing or repeated");
        ended = (flags & kFlagLastPage) != 0;
        at += size;
        ++index;
    }
    if (!ended)
        throw OggVorbisFormatError("truncated: the stream's last page is missing");
}

std::string DecoderError(int code) {
    switch (code) {
    case VORBIS_outofmem:
        return "out of memory";
    case VORBIS_feature_not_supported:
        return "it uses a Vorbis feature the decoder lacks (floor 0)";
    case VORBIS_too_many_channels:
        return "too many channels";
    case VORBIS_unexpected_eof:
        return "truncated: the stream ends inside a packet";
    case VORBIS_invalid_setup:
        return "the Vorbis setup header is invalid";
    case VORBIS_invalid_first_page:
    case VORBIS_bad_packet_type:
        return "the stream is not Vorbis audio";
    default:
        return "the Vorbis stream is invalid (decoder error " + std::to_string(code) + ")";
    }
}

// Lets unique_ptr close the decoder on every way out of Decode, the throws included.
struct Closer {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

} // namespace

AudioSamples OggVorbisFile::Decode(std::span<const uint8_t> bytes) {
    CheckPages(bytes);
    // stb_vorbis takes the length as an int, so the cast below must not overflow.
    if (bytes.size() > static_cast<size_t>(INT32_MAX))
        throw OggVorbisFormatError("the file is too large");
    int error = 0;
    std::unique_ptr<stb_vorbis, Closer> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis)
        throw OggVorbisFormatError(DecoderError(error));
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels < 1 || info.channels > 2)
        throw OggVorbisFormatError("unsupported channel count " + std::to_string(info.channels) +
                                   "; use mono or stereo");
    if (info.sample_rate < 1000 || info.sample_rate > 192000)
        throw OggVorbisFormatError("unsupported sample rate " + std::to_string(info.sample_rate));

    AudioSamples out;
    out.frequency = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    // At 44100 Hz this is 600 × 44100 = 26,460,000 frames, a frame being one sample per channel.
    const size_t maxFrames = static_cast<size_t>(kMaxSeconds * info.sample_rate);
    constexpr int kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        // The size passed in counts floats, the result counts frames: a stereo chunk holds 8192
        // floats and yields at most 4096 frames.
        const int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0)
            break;
        // Checked before the chunk is appended, so the output never grows past the limit.
        if (out.Frames() + static_cast<size_t>(frames) > maxFrames)
            throw OggVorbisFormatError("longer than " + std::to_string(static_cast<int>(kMaxSeconds)) +
                                       " seconds");
        out.data.insert(out.data.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    // A decoding failure can end the loop just as the end of the stream does; the decoder's error
    // code tells them apart.
    if (const int code = stb_vorbis_get_error(vorbis.get()); code != VORBIS__no_error)
        throw OggVorbisFormatError(DecoderError(code));
    if (out.data.empty())
        throw OggVorbisFormatError("the stream holds no samples");
    // Clamping alone would let a NaN through, so a sample that is not finite becomes silence.
    for (float& s : out.data) // lossy coding overshoots a full-scale signal a little
        s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    return out;
}

} // namespace engine
