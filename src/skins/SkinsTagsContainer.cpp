/*
 * Searches and edits a tag list from front to back, keeping the order of insertion, because a
 * tag's position is what FindIndex hands out.
 */
#include "src/skins/SkinsTagsContainer.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace arcade {

void SkinsTagsContainer::Add(const SkinTag& skinTag, bool preventAdditionOfDuplicateTags) {
    if (preventAdditionOfDuplicateTags && Contains(skinTag))
        return;
    skinTags.push_back(skinTag);
}

// Answers 0 both for a missing tag and for the tag at position 0; Contains tells the two apart.
int SkinsTagsContainer::FindIndex(const SkinTag& skinTag) const {
    const auto found = std::find(skinTags.begin(), skinTags.end(), skinTag);
    return found == skinTags.end() ? 0 : static_cast<int>(found - skinTags.begin());
}

bool SkinsTagsContainer::Contains(const SkinTag& skinTag) const {
    return std::find(skinTags.begin(), skinTags.end(), skinTag) != skinTags.end();
}

bool SkinsTagsContainer::Remove(const SkinTag& skinTag) {
    const auto found = std::find(skinTags.begin(), skinTags.end(), skinTag);
    if (found == skinTags.end())
        return false;
    // Removes the first match only, and every later tag moves down one position, so indexes found
    // earlier no longer hold.
    skinTags.erase(found);
    return true;
}

void SkinsTagsContainer::Reflect(Fields& f) {
    f("SkinTags", skinTags).Alias("skinTags");
}

} // namespace arcade
