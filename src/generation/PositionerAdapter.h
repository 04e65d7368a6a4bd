#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/IPositioner.h"
#include "src/generation/PartnerSlot.h"

#include <type_traits>

namespace arcade {

// A data asset holding a positioner with its settings, so that one positioner can be shared as content.
template <class TPositioner, class TData, class TGenerator>
class PositionerAdapter : public Asset, public IPositioner<TData, TGenerator> {
public:
    TPositioner Positioner{};

    glm::vec3 Place(const TData& data) override { return Positioner.Place(data); }
    void Initialize(TGenerator& generator) override { Positioner.Initialize(generator); }

    void Reflect(Fields& fields) override { ReflectPartner(fields, "Positioner", Positioner); }

protected:
    PositionerAdapter() { static_assert(std::is_base_of_v<IPositioner<TData, TGenerator>, TPositioner>); }
};

} // namespace arcade
