// What an engine knows of its surroundings lives on it: a new engine starts from the defaults
// whatever an earlier one was told, and an inner engine's changes go with it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/RenderService.h"

using namespace engine;

TEST(EngineContext, TheScreenSizeBelongsToTheEngineThatWasTold) {
    {
        Engine first;
        Screen::SetSize(1080, 1920, 320.0f);
        EXPECT_EQ(Screen::width(), 1080);
    }
    Engine outer;
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_FLOAT_EQ(Screen::dpi(), 96.0f);
    Screen::SetSize(800, 600);
    {
        Engine inner;
        EXPECT_EQ(Screen::width(), 540);
        Screen::SetSize(100, 100);
    }
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
}
