#include "engine/core/WalPairing.h"

#include <array>
#include <fstream>
#include <random>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The log's layout as SQLite's file format documents it: a 32-byte header (magic, format version, page
// size, checkpoint sequence, two salts, two checksum words), then frames of a 24-byte header (page
// number, database size after a commit, the two salts, two checksum words) and one page.
constexpr size_t kLogHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
constexpr uint32_t kMagicLittleEndianSums = 0x377f0682;
constexpr uint32_t kMagicBigEndianSums = 0x377f0683;
constexpr uint32_t kFormatVersion = 3007000;
// The user version's place in page 1, the database header.
constexpr size_t kUserVersionOffset = 60;
constexpr size_t kDatabaseHeaderBytes = 100;

uint32_t BigEndian(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint32_t LittleEndian(const unsigned char* bytes) {
    return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | uint32_t(bytes[0]);
}

// SQLite's running checksum over 32-bit words, read in the byte order the magic names.
struct Checksum {
    bool bigEndian = false;
    uint32_t first = 0;
    uint32_t second = 0;

    void Add(const unsigned char* bytes, size_t size) {
        for (size_t at = 0; at + 8 <= size; at += 8) {
            const uint32_t a = bigEndian ? BigEndian(bytes + at) : LittleEndian(bytes + at);
            const uint32_t b = bigEndian ? BigEndian(bytes + at + 4) : LittleEndian(bytes + at + 4);
            first += a + second;
            second += b + first;
        }
    }
    bool Matches(const unsigned char* stored) const {
        return BigEndian(stored) == first && BigEndian(stored + 4) == second;
    }
};

bool ReadExactly(std::ifstream& in, unsigned char* into, size_t size) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(size));
    return static_cast<size_t>(in.gcount()) == size;
}

bool IsPageSize(uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

} // namespace

std::optional<WalPairing::FirstFrame> WalPairing::ReadFirstFrame(const fs::path& wal) {
    std::error_code error;
    if (!fs::is_regular_file(wal, error))
        return std::nullopt;
    std::ifstream in(wal, std::ios::binary);
    std::array<unsigned char, kLogHeaderBytes> header{};
    if (!in || !ReadExactly(in, header.data(), header.size()))
        return std::nullopt;
    const uint32_t magic = BigEndian(header.data());
    const uint32_t pageSize = BigEndian(header.data() + 8);
    if ((magic != kMagicLittleEndianSums && magic != kMagicBigEndianSums) ||
        BigEndian(header.data() + 4) != kFormatVersion || !IsPageSize(pageSize))
        return std::nullopt;
    Checksum sum{.bigEndian = magic == kMagicBigEndianSums};
    sum.Add(header.data(), 24);
    if (!sum.Matches(header.data() + 24))
        return std::nullopt;

    std::array<unsigned char, kFrameHeaderBytes> frame{};
    std::vector<unsigned char> page(pageSize);
    if (!ReadExactly(in, frame.data(), frame.size()) || !ReadExactly(in, page.data(), page.size()))
        return std::nullopt;
    // A frame of an earlier generation carries other salts; SQLite stops before it.
    if (BigEndian(frame.data() + 8) != BigEndian(header.data() + 16) ||
        BigEndian(frame.data() + 12) != BigEndian(header.data() + 20))
        return std::nullopt;
    sum.Add(frame.data(), 8);
    sum.Add(page.data(), page.size());
    if (!sum.Matches(frame.data() + 16))
        return std::nullopt;
    FirstFrame first;
    first.page = BigEndian(frame.data());
    if (first.page == 1)
        first.stamp = BigEndian(page.data() + kUserVersionOffset);
    return first;
}

std::optional<uint32_t> WalPairing::ReadFileStamp(const fs::path& database) {
    std::ifstream in(database, std::ios::binary);
    std::array<unsigned char, kDatabaseHeaderBytes> header{};
    if (!in || !ReadExactly(in, header.data(), header.size()))
        return std::nullopt;
    return BigEndian(header.data() + kUserVersionOffset);
}

bool WalPairing::Pairs(uint32_t fileStamp, const FirstFrame& first) {
    if (first.page != 1)
        return false;
    const uint32_t file = fileStamp & 0xffff;
    return file == (first.stamp >> 16) || file == (first.stamp & 0xffff);
}

uint32_t WalPairing::NextGeneration(uint32_t stamp) {
    const uint32_t previous = stamp & 0xffff;
    // A fresh generation never takes the name of the one it follows, nor 0, which an unstamped file holds.
    static std::random_device source;
    std::uniform_int_distribution<uint32_t> names(1, 0xffff);
    uint32_t next = names(source);
    while (next == previous)
        next = names(source);
    return previous << 16 | next;
}

} // namespace engine
