/*
 * Checks that a second class registered under a taken type name is turned away, and that a world
 * then refuses to start with an error naming both classes. A child process does the registering
 * and reduces its finding to an exit code, which the parent reads through waitpid and compares
 * with the one good outcome.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace registrytest {

class FirstProbe : public engine::Component {};
class SecondProbe : public engine::Component {};

} // namespace registrytest

namespace engine {
namespace {

// What the child process found, as its exit code.
enum Outcome { Refused = 0, KeptNoFirst = 1, Started = 2, OtherError = 3, Unclear = 4 };

int RegisterTwiceAndStart() {
    TypeRegistry::Register<registrytest::FirstProbe>("Probe");
    if (TypeRegistry::Register<registrytest::SecondProbe>("Probe"))
        return Unclear;
    if (TypeRegistry::Find("Probe") != &TypeRegistry::Of<registrytest::FirstProbe>())
        return KeptNoFirst;
    try {
        TestWorld world;
        return Started;
    } catch (const EngineError& e) {
        const std::string what = e.what();
        // The message has to carry the quoted name and both classes, so an EngineError raised for
        // another reason comes out as Unclear.
        const bool named = what.find("'Probe'") != std::string::npos &&
                           what.find("registrytest::FirstProbe") != std::string::npos &&
                           what.find("registrytest::SecondProbe") != std::string::npos;
        return named ? Refused : Unclear;
    } catch (...) {
        return OtherError;
    }
}

// The registry is process-wide, so the duplicate is made in a child process that ends with the test.
TEST(TypeRegistryTest, ATypeNameRegisteredTwiceKeepsTheFirstAndTheWorldRefusesToStart) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        Log::SetStderrEnabled(false);
        int outcome = OtherError;
        try {
            outcome = RegisterTwiceAndStart();
        } catch (...) {
        }
        // _exit skips the exit handlers and static destructors inherited from the parent, and
        // keeps the child from returning into the test runner.
        _exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // False if a signal ended the child, in which case there is no exit code to read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Refused);
}

} // namespace
} // namespace engine
