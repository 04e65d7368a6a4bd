#pragma once

#include "src/skins/SkinTag.h"

#include <vector>

namespace arcade {

// An ordered list of tags. Position 0 of a typed container is reserved: skins hold no value for it, so
// FindIndex answering 0 for a missing tag points at no value.
class SkinsTagsContainer {
public:
    static constexpr size_t DEFAULT_SKIN_TAGS_CAPACITY = 32;

    SkinsTagsContainer() { skinTags.reserve(DEFAULT_SKIN_TAGS_CAPACITY); }

    std::vector<SkinTag> SkinTags() const { return skinTags; }
    size_t Count() const { return skinTags.size(); }

    void Add(const SkinTag& skinTag, bool preventAdditionOfDuplicateTags);
    int FindIndex(const SkinTag& skinTag) const;
    bool Contains(const SkinTag& skinTag) const;
    bool Remove(const SkinTag& skinTag);
    void Clear() { skinTags.clear(); }

    void Reflect(Fields& f);

private:
    std::vector<SkinTag> skinTags;
};

} // namespace arcade
