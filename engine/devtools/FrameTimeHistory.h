#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The last few frame times, oldest first, in a fixed ring: the performance overlay's graph and its
// averaged frame rate.
class FrameTimeHistory {
public:
    explicit FrameTimeHistory(size_t capacity = 120);

    // Keeps the newest values that fit; at least one.
    void SetCapacity(size_t capacity);
    size_t Capacity() const { return values_.size(); }
    size_t Size() const { return count_; }
    void Push(float seconds);
    void Clear();

    // 0 is the oldest value kept.
    float At(size_t index) const;
    float Latest() const;
    float Average() const;
    float Max() const;

private:
    std::vector<float> values_;
    size_t next_ = 0; // where the next value goes
    size_t count_ = 0;
};

} // namespace engine
