// Links the installed package and checks what a game relies on from it: the engine's and the
// framework's types registered (their libraries linked whole), physics stepping on Bullet, the
// framework's managers working in a headless world.
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TestWorld.h"
#include "src/core/ScoreManager.h"

#include <iostream>

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
    if (!ok) {
        std::cerr << "package check failed: " << what << "\n";
        ++failures;
    }
}

} // namespace

int main() {
    for (const char* type : {"RigidBody", "Animator", "RichTextLabel", "AudioSource", "ScoreManager"})
        Expect(engine::TypeRegistry::Find(type) != nullptr, type);

    engine::TestWorld world;
    auto& body = world.Add<engine::RigidBody>("Ball");
    body.Owner().AddComponent<engine::SphereCollider>();
    const float startY = body.Position().y;
    auto& score = world.Add<arcade::ScoreManager>("Score");
    score.Initialize();
    score.SetScore(7);
    world.Step(30);

    Expect(body.Position().y < startY - 0.5f, "a body falls under gravity");
    Expect(score.Score() == 7 && score.BestScore() == 7, "the score and the best score");
    if (failures == 0)
        std::cout << "package consumer: ok\n";
    return failures == 0 ? 0 : 1;
}
