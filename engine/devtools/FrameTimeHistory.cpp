/*
 * Keeps frame times in a vector used as a ring: Push writes at next_ and wraps around, and the
 * read-outs go through At, which turns an index in order of age into a slot.
 */
#include "engine/devtools/FrameTimeHistory.h"

#include <algorithm>

namespace engine {

FrameTimeHistory::FrameTimeHistory(size_t capacity) : values_(std::max<size_t>(capacity, 1), 0.f) {}

void FrameTimeHistory::SetCapacity(size_t capacity) {
    capacity = std::max<size_t>(capacity, 1);
    if (capacity == values_.size())
        return;
    const size_t keep = std::min(count_, capacity);
    std::vector<float> values(capacity, 0.f);
    for (size_t i = 0; i < keep; ++i)
        values[i] = At(count_ - keep + i);
    values_ = std::move(values);
    count_ = keep;
    // Wraps to 0 when the kept values fill the new ring; slot 0 then holds the oldest, the one the
    // next Push may overwrite.
    next_ = keep % capacity;
}

void FrameTimeHistory::Push(float seconds) {
    values_[next_] = seconds;
    next_ = (next_ + 1) % values_.size();
    count_ = std::min(count_ + 1, values_.size());
}

void FrameTimeHistory::Clear() {
    count_ = 0;
    next_ = 0;
}

float FrameTimeHistory::At(size_t index) const {
    if (index >= count_)
        return 0.f;
    // Adding the size before subtracting keeps the unsigned value from wrapping: with 5 slots,
    // next_ 2 and count_ 4, the oldest is (2 + 5 - 4) % 5 = 3.
    const size_t oldest = (next_ + values_.size() - count_) % values_.size();
    return values_[(oldest + index) % values_.size()];
}

float FrameTimeHistory::Latest() const {
    return count_ == 0 ? 0.f : At(count_ - 1);
}

float FrameTimeHistory::Average() const {
    if (count_ == 0)
        return 0.f;
    double sum = 0.0;
    for (size_t i = 0; i < count_; ++i)
        sum += At(i);
    return static_cast<float>(sum / static_cast<double>(count_));
}

float FrameTimeHistory::Max() const {
    float highest = 0.f;
    for (size_t i = 0; i < count_; ++i)
        highest = std::max(highest, At(i));
    return highest;
}

} // namespace engine
