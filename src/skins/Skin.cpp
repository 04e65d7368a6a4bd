/*
 * Stores a theme as three lists of tagged values and looks values up by tag, taking the first
 * match. Initialize and UpdateSkin lay the lists out in the order of the tag registry, leaving out
 * its position 0. Lerp relies on that layout: it pairs entries by index and never compares their
 * tags. OnCreate fills a skin that has no colours, which is also how a blend gets the slots it
 * writes into.
 */
#include "src/skins/Skin.h"

#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/skins/SkinsManager.h"
#include "src/skins/SkinsTagManager.h"

#include <algorithm>
#include <array>

namespace arcade {

ENGINE_ASSET(Skin);

// GetGradient returns a reference, so its fallback must outlive the call; hence one shared object
// and not a temporary.
const Gradient Skin::s_defaultGradient;

namespace {

// Linear search for the first entry with the tag; returns end() when there is none, which callers
// must test before dereferencing.
template <class Entry> auto FindEntry(std::vector<Entry>& entries, const SkinTag& skinTag) {
    return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Tag == skinTag; });
}
template <class Entry> auto FindEntry(const std::vector<Entry>& entries, const SkinTag& skinTag) {
    return std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.Tag == skinTag; });
}

// Does not clamp t itself; Lerp has done so before calling. From 0.2 to 0.6 at t = 0.25 a channel
// becomes 0.3.
Color LerpColor(const Color& l, const Color& r, float t) {
    return {l.r + (r.r - l.r) * t, l.g + (r.g - l.g) * t, l.b + (r.b - l.b) * t, l.a + (r.a - l.a) * t};
}

// The registry's tags from position 1 on, each with the value a fresh skin gives it.
template <class Entry, class MakeValue>
std::vector<Entry> Reordered(const std::vector<Entry>& existing, const SkinsTagsContainer& container,
                             MakeValue makeValue) {
    const std::vector<SkinTag> tags = container.SkinTags();
    std::vector<Entry> result;
    result.reserve(tags.size());
    // Position 0 never gets an entry. With registry tags [none, sky, ball, wall] and existing
    // entries wall and sky, the result is sky, a fresh ball, wall. Entries whose tag has left the
    // registry are dropped, and an empty registry gives an empty list.
    for (size_t i = 1; i < tags.size(); ++i) {
        const auto found = FindEntry(existing, tags[i]);
        result.push_back(found != existing.end() ? *found : Entry(tags[i], makeValue()));
    }
    return result;
}

// The times of the blended gradient's colour keys: 0, then (k + 1) / 6 for k = 1..5.
constexpr std::array<float, 6> kBlendKeyTimes = {0.f, 2.f / 6.f, 3.f / 6.f, 4.f / 6.f, 5.f / 6.f, 1.f};

} // namespace

Color Skin::GetColor(const SkinTag& skinTag) const {
    const auto found = FindEntry(Colors, skinTag);
    return found == Colors.end() ? Color::Clear() : found->Value;
}

void Skin::SetColor(const SkinTag& skinTag, const Color& color) {
    const auto found = FindEntry(Colors, skinTag);
    if (found != Colors.end())
        *found = SkinColor(skinTag, color);
}

// The reference points into the skin's own list, so it must not be kept across Initialize,
// UpdateSkin or another change that reallocates or replaces that list.
const Gradient& Skin::GetGradient(const SkinTag& skinTag) const {
    const auto found = FindEntry(Gradients, skinTag);
    // An entry without colour keys counts as unset and gets the default too.
    if (found == Gradients.end() || found->Value.colorKeys().empty())
        return s_defaultGradient;
    return found->Value;
}

void Skin::SetGradient(const SkinTag& skinTag, const Gradient& gradient) {
    const auto found = FindEntry(Gradients, skinTag);
    if (found != Gradients.end())
        *found = SkinGradient(skinTag, gradient);
}

// Copies the gradient of every entry with the tag. Unlike GetGradient it puts in no default: an
// absent tag gives an empty vector, and an entry without keys is returned as it is.
std::vector<Gradient> Skin::GetGradients(const SkinTag& skinTag) const {
    std::vector<Gradient> found;
    for (const SkinGradient& e : Gradients)
        if (e.Tag == skinTag)
            found.push_back(e.Value);
    return found;
}

// A null result means either that the tag is absent or that its entry has no sprite yet.
std::shared_ptr<Sprite> Skin::GetSprite(const SkinTag& skinTag) const {
    const auto found = FindEntry(Sprites, skinTag);
    return found == Sprites.end() ? nullptr : found->Value;
}

// Never adds an entry: an unknown tag is ignored, which keeps the list in step with the registry.
void Skin::SetSprite(const SkinTag& skinTag, std::shared_ptr<Sprite> sprite) {
    const auto found = FindEntry(Sprites, skinTag);
    if (found != Sprites.end())
        *found = SkinSprite(skinTag, std::move(sprite));
}

std::vector<std::shared_ptr<Sprite>> Skin::GetSprites(const SkinTag& skinTag) const {
    std::vector<std::shared_ptr<Sprite>> found;
    for (const SkinSprite& e : Sprites)
        if (e.Tag == skinTag)
            found.push_back(e.Value);
    return found;
}

std::shared_ptr<Skin> Skin::Lerp(const Skin& left, const Skin& right, float t) {
    t = std::clamp(t, 0.f, 1.f);
    std::shared_ptr<Skin> blended = Assets::Create<Skin>();
    // The shorter list sets how many pairs are blended; blended entries past that count keep the
    // values they were created with.
    const size_t colors = std::min(left.Colors.size(), right.Colors.size());
    const size_t gradients = std::min(left.Gradients.size(), right.Gradients.size());
    // The loops below assign by index into lists already filled from the registry. If those are
    // shorter than the skins, for instance because no manager was there to fill them, this throws
    // before an entry is written.
    if (blended->Colors.size() < colors || blended->Gradients.size() < gradients)
        throw IndexOutOfRangeError("A skin blend needs skins built against the current tag registry: it has " +
                                   std::to_string(blended->Colors.size()) + " colours and " +
                                   std::to_string(blended->Gradients.size()) + " gradients, the skins " +
                                   std::to_string(colors) + " and " + std::to_string(gradients));
    // The tag comes from the left skin; the right one is assumed to hold the same tag at this
    // index.
    for (size_t i = 0; i < colors; ++i)
        blended->Colors[i] = SkinColor(left.Colors[i].Tag, LerpColor(left.Colors[i].Value, right.Colors[i].Value, t));
    // The two gradients may have different keys, so they cannot be blended key by key. Both are
    // sampled at the same six times and the samples are blended, which means detail between those
    // times is lost.
    for (size_t i = 0; i < gradients; ++i) {
        std::vector<GradientColorKey> colorKeys;
        colorKeys.reserve(kBlendKeyTimes.size());
        for (float time : kBlendKeyTimes)
            colorKeys.push_back({LerpColor(left.Gradients[i].Value.Evaluate(time),
                                           right.Gradients[i].Value.Evaluate(time), t),
                                 time});
        // The second key list is the same whatever the two skins hold; only the colour keys carry
        // the blend.
        blended->Gradients[i] =
            SkinGradient(left.Gradients[i].Tag, Gradient(std::move(colorKeys), {{1.f, 0.f}, {1.f, 1.f}}));
    }
    return blended;
}

// Discards the current values; UpdateSkin is the one that keeps them.
void Skin::Initialize(const SkinsTagManager& skinsTagManager) {
    const std::vector<SkinTag> colorTags = skinsTagManager.ColorSkinTagsContainer().SkinTags();
    const std::vector<SkinTag> gradientTags = skinsTagManager.GradientSkinTagsContainer().SkinTags();
    const std::vector<SkinTag> spriteTags = skinsTagManager.SpriteSkinTagsContainer().SkinTags();
    Colors.clear();
    Colors.reserve(colorTags.size());
    Gradients.clear();
    Gradients.reserve(gradientTags.size());
    Sprites.clear();
    Sprites.reserve(spriteTags.size());
    // Starting at 1 puts the tag of position i + 1 into entry i, the pairing that Lerp needs.
    for (size_t i = 1; i < colorTags.size(); ++i)
        Colors.emplace_back(colorTags[i], Color::White());
    for (size_t i = 1; i < gradientTags.size(); ++i)
        Gradients.emplace_back(gradientTags[i], Gradient());
    for (size_t i = 1; i < spriteTags.size(); ++i)
        Sprites.emplace_back(spriteTags[i], nullptr);
}

// All three new lists are built before one is replaced, so an exception while building leaves the
// skin as it was. Values follow their tag, not their index.
void Skin::UpdateSkin(const SkinsTagManager& skinsTagManager) {
    std::vector<SkinColor> colors =
        Reordered(Colors, skinsTagManager.ColorSkinTagsContainer(), [] { return Color::White(); });
    std::vector<SkinGradient> gradients =
        Reordered(Gradients, skinsTagManager.GradientSkinTagsContainer(), [] { return Gradient(); });
    std::vector<SkinSprite> sprites = Reordered(Sprites, skinsTagManager.SpriteSkinTagsContainer(),
                                                [] { return std::shared_ptr<Sprite>(); });
    Colors = std::move(colors);
    Gradients = std::move(gradients);
    Sprites = std::move(sprites);
}

void Skin::OnCreate() {
    // Colours already present mean the skin has its content, and filling it again would overwrite
    // that. Only this list is tested, not the gradients or sprites.
    if (!Colors.empty())
        return;
    const Ref<SkinsManager> manager = SkinsManager::Instance();
    // Without a manager or registry the lists stay empty until Initialize or UpdateSkin is called.
    if (!manager || !manager->SkinsTagManager())
        return;
    Initialize(*manager->SkinsTagManager());
}

void Skin::Reflect(Fields& f) {
    f("Colors", Colors);
    f("Gradients", Gradients);
    f("Sprites", Sprites);
}

} // namespace arcade
