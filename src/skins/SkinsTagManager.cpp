/*
 * Ties the four tag containers to their content fields and checks the loaded tags. Each tag
 * carries both a name and an id, and Validate recomputes the id from the name to show that the two
 * agree.
 */
#include "src/skins/SkinsTagManager.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace arcade {

ENGINE_ASSET(SkinsTagManager);

void SkinsTagManager::Reflect(Fields& f) {
    f("AllSkinTagsContainer", allSkinTagsContainer).Alias("allSkinTagsContainer");
    f("ColorSkinTagsContainer", colorSkinTagsContainer).Alias("colorSkinTagsContainer");
    f("GradientSkinTagsContainer", gradientSkinTagsContainer).Alias("gradientSkinTagsContainer");
    f("SpriteSkinTagsContainer", spriteSkinTagsContainer).Alias("spriteSkinTagsContainer");
}

// Covers the all-tags container as well as the typed ones. Empty containers pass, and repeated
// tags are not looked for. Changing how ComputeId hashes would make tags stored with the old ids
// fail here.
void SkinsTagManager::Validate(ContentReader& reader) {
    for (const SkinsTagsContainer* container : {&allSkinTagsContainer, &colorSkinTagsContainer,
                                                &gradientSkinTagsContainer, &spriteSkinTagsContainer})
        for (const SkinTag& tag : container->SkinTags())
            if (tag.id != SkinTag::ComputeId(tag.name))
                reader.Fail("the tag '" + tag.name + "' has the id " + std::to_string(tag.id) +
                            ", but its name hashes to " + std::to_string(SkinTag::ComputeId(tag.name)));
}

} // namespace arcade
