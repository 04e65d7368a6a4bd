/*
 * Converts between RIFF/WAVE bytes and interleaved float samples. Decode walks the chunks from
 * offset 12, takes the layout from "fmt " and returns at the first "data" chunk, so what follows
 * that chunk is not read. Sizes and layout are checked before any sample is read, because
 * DecodeSample does no checks of its own. EncodePcm16 goes the other way with a fixed 44-byte
 * header followed by the samples.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Building the value from single bytes reads little-endian on any host and needs no alignment:
// 0x44 0xAC gives 0xAC44, or 44100.
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t ReadU32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void WriteU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void WriteU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
void WriteTag(std::vector<uint8_t>& out, const char* tag) {
    // Byte by byte: GCC 12 reports a false overflow for a ranged insert into a reserved vector.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// Turns one sample into a float in [-1, 1]; integers are divided by half their range. The caller
// must have accepted the format and bit depth, since the default case takes any other depth as 32
// bits.
float DecodeSample(const uint8_t* p, uint16_t format, uint16_t bits) {
    if (format == kFormatFloat) {
        float f;
        std::memcpy(&f, p, sizeof f);
        // NaN and infinity become silence. Clamping alone would let a NaN through, and it would
        // spoil every sum it enters.
        return std::isfinite(f) ? std::clamp(f, -1.f, 1.f) : 0.f;
    }
    switch (bits) {
    case 8:
        // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives
        // about 0.992.
        return (static_cast<int>(p[0]) - 128) / 128.f;
    case 16:
        return static_cast<int16_t>(ReadU16(p)) / 32768.f;
    case 24: {
        int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
        // Extends the sign of a 24-bit value by hand: bytes FF FF FF read as 16777215, and
        // subtracting 16777216 leaves -1.
        if (v & 0x800000)
            v -= 0x1000000;
        return static_cast<float>(v / 8388608.0);
    }
    default:
        return static_cast<float>(static_cast<int32_t>(ReadU32(p)) / 2147483648.0);
    }
}

} // namespace

AudioSamples WavFile::Decode(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw WavFormatError("not a RIFF/WAVE file");

    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t frequency = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t size = ReadU32(chunk + 4);
        const size_t body = at + 8;
        // The loop condition ensures body is at most bytes.size(), so the subtraction cannot wrap;
        // adding body and size instead could overflow where size_t has 32 bits.
        if (size > bytes.size() - body)
            throw WavFormatError("truncated: the '" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                                 "' chunk declares " + std::to_string(size) + " bytes but only " +
                                 std::to_string(bytes.size() - body) + " remain");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16)
                throw WavFormatError("the 'fmt ' chunk is too short");
            const uint8_t* f = bytes.data() + body;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            frequency = ReadU32(f + 4);
            blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            if (format == kFormatExtensible && size >= 26)
                format = ReadU16(f + 24); // the sub-format's first two bytes are the plain format code
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat)
                throw WavFormatError("the 'data' chunk comes before the 'fmt ' chunk");
            const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool floats = format == kFormatFloat && bits == 32;
            if (!pcm && !floats)
                throw WavFormatError("unsupported sample format (code " + std::to_string(format) + ", " +
                                     std::to_string(bits) + " bits); use PCM or 32-bit float");
            if (channels < 1 || channels > 2)
                throw WavFormatError("unsupported channel count " + std::to_string(channels) +
                                     "; use mono or stereo");
            if (frequency < 1000 || frequency > 192000)
                throw WavFormatError("unsupported sample rate " + std::to_string(frequency));
            const uint16_t bytesPerSample = bits / 8;
            // By now bits is at least 8 and channels at least 1, so a match also proves blockAlign
            // is not zero and the modulo below is defined. 16-bit stereo needs 2 * 2 = 4.
            if (blockAlign != bytesPerSample * channels)
                throw WavFormatError("the block size does not match the channels and bits");
            if (size % blockAlign != 0)
                throw WavFormatError("truncated: the 'data' chunk ends inside a sample frame");
            AudioSamples out;
            out.frequency = static_cast<int>(frequency);
            out.channels = channels;
            // Counts single samples, not frames: 8 bytes of 16-bit stereo make 4 samples in 2
            // frames.
            const size_t count = size / bytesPerSample;
            out.data.resize(count);
            const uint8_t* p = bytes.data() + body;
            for (size_t i = 0; i < count; ++i)
                out.data[i] = DecodeSample(p + i * bytesPerSample, format, bits);
            return out;
        }
        // A chunk whose body starts at 44 with size 3 is followed by one pad byte, so the next
        // starts at 48. If the pad byte is absent at the end of the file, the loop condition
        // simply ends the walk.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    throw WavFormatError(haveFormat ? "truncated: there is no 'data' chunk" : "there is no 'fmt ' chunk");
}

std::vector<uint8_t> WavFile::EncodePcm16(const AudioSamples& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.data.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    WriteTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the "fmt " chunk
    // and 8 for the "data" header make 36. Two bytes per sample keep the data even, so no pad byte
    // is needed.
    WriteU32(out, 36 + dataBytes);
    WriteTag(out, "WAVE");
    WriteTag(out, "fmt ");
    WriteU32(out, 16);
    WriteU16(out, kFormatPcm);
    WriteU16(out, static_cast<uint16_t>(samples.channels));
    WriteU32(out, static_cast<uint32_t>(samples.frequency));
    WriteU32(out, static_cast<uint32_t>(samples.frequency * samples.channels * 2));
    WriteU16(out, static_cast<uint16_t>(samples.channels * 2));
    WriteU16(out, 16);
    WriteTag(out, "data");
    WriteU32(out, dataBytes);
    for (float s : samples.data) {
        // Clamping first keeps the rounded value within 16 bits. Scaling by 32767 maps -1 and 1 to
        // -32767 and 32767; as Decode divides by 32768, 1 comes back as about 0.99997.
        const long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        WriteU16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

} // namespace engine
