#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read logs through LogCapture; the console stays quiet unless asked for.
    if (!std::getenv("IDLEPARK_TEST_LOG")) engine::Debug::SetConsoleEnabled(false);
    return RUN_ALL_TESTS();
}
