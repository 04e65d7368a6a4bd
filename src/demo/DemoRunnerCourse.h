#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/Namespace.h"

namespace engine {
class RichTextLabel;
template <class T> class OperationTable;
} // namespace engine

namespace volley {

// The endless runner's rules around the track: the distance run and the score on a label, "Finish!"
// with the score when a finish piece wins the level, and a tap that starts the run or, after a finish,
// runs on past it.
class DemoRunnerCourse : public Component {
public:
    Ref<Transform> Runner;
    Ref<RichTextLabel> Label;

    // Metres run along the track since the start.
    float Distance() const;
    // Starts the run; after a finish, completes the level and runs on.
    void Continue();

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<DemoRunnerCourse>& table);

private:
    float startZ = 0.f;
};

} // namespace volley
