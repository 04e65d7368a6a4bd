/*
 * Folds values byte by byte into a running FNV-1a hash, floats and doubles as their bit patterns,
 * and sums up a digest by hashing its items in order.
 */
#include "engine/core/StateDigest.h"

#include "engine/core/BitCast.h"

namespace engine {

StateDigest::Hasher& StateDigest::Hasher::Add(uint64_t value) {
    // Shifting takes the lowest byte first, whatever the byte order of the machine.
    for (int i = 0; i < 8; ++i)
        hash_ = (hash_ ^ ((value >> (8 * i)) & 0xff)) * 1099511628211ull;
    return *this;
}

StateDigest::Hasher& StateDigest::Hasher::Add(float value) {
    return Add(BitCast<uint32_t>(value));
}

StateDigest::Hasher& StateDigest::Hasher::Add(double value) {
    return Add(BitCast<uint64_t>(value));
}

StateDigest::Hasher& StateDigest::Hasher::Add(std::string_view text) {
    // The length goes in first, so "ab", "c" and "a", "bc" feed different bytes to the hash.
    Add(static_cast<uint64_t>(text.size()));
    for (const char c : text)
        hash_ = (hash_ ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return *this;
}

uint64_t StateDigest::Total() const {
    Hasher total;
    for (const Item& item : items_)
        total.Add(item.name).Add(item.hash);
    return total.Value();
}

} // namespace engine
