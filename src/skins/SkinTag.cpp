/*
 * Builds, hashes, prints and loads skin tags. A name is turned into UTF-16 units and hashed to the
 * id that == compares, and loading falls back on the same hash when content gives no id.
 */
#include "src/skins/SkinTag.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace arcade {

namespace {

// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD so every name still hashes.
std::vector<uint16_t> ToUtf16(std::string_view text) {
    std::vector<uint16_t> units;
    units.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t code = 0xFFFD;
        size_t length = 1;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead >> 5) == 0x6 || (lead >> 4) == 0xE || (lead >> 3) == 0x1E) {
            length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 4;
            uint32_t value = lead & (0x3F >> length);
            // Checked before the loop, so a sequence cut off by the end of the text is never read
            // past it.
            bool valid = i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next >> 6) == 0x2;
                value = (value << 6) | (next & 0x3F);
            }
            // On failure only the lead byte is consumed: a lone E2 82 gives two U+FFFD units, one
            // per byte.
            if (valid && value <= 0x10FFFF)
                code = value;
            else
                length = 1;
        }
        // Codes past 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving D83D
        // and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (code >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            units.push_back(static_cast<uint16_t>(code));
        }
        i += length;
    }
    return units;
}

bool IsUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

} // namespace

const SkinTag SkinTag::Button("Button", SkinTagType::Undefined);
const SkinTag SkinTag::ButtonText("ButtonText", SkinTagType::Undefined);
const SkinTag SkinTag::SliderBackground("SliderBackground", SkinTagType::Undefined);
const SkinTag SkinTag::SliderFill("SliderFill", SkinTagType::Undefined);
const SkinTag SkinTag::Text("Text", SkinTagType::Undefined);
const SkinTag SkinTag::GradientBackground("GradientBackground", SkinTagType::Undefined);
// The four NotSet tags share a name and so an id, which lets ValidateSet turn down all of them
// with one comparison.
const SkinTag SkinTag::NotSet("NotSet", SkinTagType::Undefined);
const SkinTag SkinTag::NotSetColor("NotSet", SkinTagType::Color);
const SkinTag SkinTag::NotSetGradient("NotSet", SkinTagType::Gradient);
const SkinTag SkinTag::NotSetSprite("NotSet", SkinTagType::Sprite);

SkinTag::SkinTag() : id(ComputeId("")) {}

// The id is hashed from the member, not the parameter, so name must stay declared before id.
SkinTag::SkinTag(std::string name_, SkinTagType skinTagType_)
    : name(std::move(name_)), id(ComputeId(name)), skinTagType(skinTagType_) {}

int32_t SkinTag::ComputeId(std::string_view name) {
    // Unsigned arithmetic wraps by definition; the result is read back as a signed 32-bit value.
    uint32_t h1 = 5381;
    uint32_t h2 = 5381;
    const std::vector<uint16_t> units = ToUtf16(name);
    // Units at even positions feed h1 and those at odd positions h2; a zero unit ends the hash.
    // For "AB", h1 is 177573 ^ 65 = 177636 and h2 is 177573 ^ 66 = 177639.
    for (size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        if (i + 1 >= units.size() || units[i + 1] == 0)
            break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<int32_t>(h1 + h2 * 1566083941u);
}

std::string SkinTag::ToString() const {
    std::string shown;
    shown.reserve(name.size() + 4);
    for (size_t i = 0; i < name.size(); ++i) {
        // Each ASCII capital is split off, so "HUDText" gives "H U D Text"; a space already there
        // is not doubled.
        if (i > 0 && IsUpper(name[i]) && name[i - 1] != ' ')
            shown.push_back(' ');
        shown.push_back(name[i]);
    }
    return shown;
}

bool SkinTag::Equals(const std::any& other) const {
    // The cast gives null when the value is empty or of another type.
    const auto* tag = std::any_cast<SkinTag>(&other);
    return tag && tag->name == name && tag->id == id && tag->skinTagType == skinTagType;
}

void SkinTag::Reflect(Fields& f) {
    f("Name", name).Alias("name");
    // Load tests for both spellings of this field, so a rename here must be made there too.
    f("Id", id).Alias("id");
    f("SkinTagType", skinTagType).Alias("skinTagType");
}

} // namespace arcade

void engine::FieldCodec<arcade::SkinTag>::Load(arcade::SkinTag& field, const nlohmann::json& value,
                                               ContentReader& reader) {
    reader.Expect(value.is_object(), value, "a tag object with a name");
    // Loading into a fresh tag keeps the field's old values from mixing with the new ones.
    arcade::SkinTag loaded;
    FieldsOf(loaded).Load(value, reader);
    // A tag written without its id (by either spelling of the field) takes the one its name gives.
    if (!value.contains("Id") && !value.contains("id"))
        loaded.id = arcade::SkinTag::ComputeId(loaded.name);
    field = std::move(loaded);
}

void engine::FieldCodec<arcade::SkinTag>::Save(const arcade::SkinTag& field, nlohmann::json& out) {
    FieldsOf(field).SaveTo(out);
}
