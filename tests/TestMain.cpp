#include "engine/core/Log.h"

#include <gtest/gtest.h>

// Tests are quiet: the log reaches stderr only when VOLLEY_TEST_LOG is set; a test that cares listens.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("VOLLEY_TEST_LOG"))
        engine::Log::SetStderrEnabled(false);
    return RUN_ALL_TESTS();
}
