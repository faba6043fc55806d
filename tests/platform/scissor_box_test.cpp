// The scissor box of a UI clip: pixel centres decide, the box stays on the framebuffer, and a
// screen measured in other units than the framebuffer (points on a high-DPI display) scales.
#include <gtest/gtest.h>

#include "platform/GlRenderer.h"

using platform::ScissorBox;

TEST(ScissorBox, CoversThePixelsWhoseCentresAreInsideTheClip) {
    struct Case {
        glm::vec2 min, max;
        glm::ivec2 screen, framebuffer;
        glm::ivec4 box;
        const char* what;
    };
    const Case cases[] = {
        {{40, 60}, {200, 300}, {540, 960}, {540, 960}, {40, 60, 160, 240}, "whole pixels map one to one"},
        {{40.4f, 59.6f}, {199.6f, 300.4f}, {540, 960}, {540, 960}, {40, 60, 160, 240}, "edges round to the nearest pixel edge"},
        {{40.6f, 60}, {41.4f, 61}, {540, 960}, {540, 960}, {41, 60, 0, 1}, "a sliver that covers no pixel centre"},
        {{-50, -10}, {600, 1000}, {540, 960}, {540, 960}, {0, 0, 540, 960}, "cut to the framebuffer"},
        {{600, 100}, {700, 200}, {540, 960}, {540, 960}, {540, 100, 0, 100}, "wholly off the framebuffer: empty"},
        {{40, 60}, {200, 300}, {540, 960}, {1080, 1920}, {80, 120, 320, 480}, "a 2x display doubles the box"},
    };
    for (const Case& c : cases) EXPECT_EQ(ScissorBox(c.min, c.max, c.screen, c.framebuffer), c.box) << c.what;
}

TEST(ScissorBox, ClipsSharingAnEdgeShareNoPixel) {
    glm::ivec4 left = ScissorBox({0, 0}, {100.5f, 50}, {540, 960}, {540, 960});
    glm::ivec4 right = ScissorBox({100.5f, 0}, {200, 50}, {540, 960}, {540, 960});
    EXPECT_EQ(left.x + left.z, right.x);
}
