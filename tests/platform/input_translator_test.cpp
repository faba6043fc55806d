/*
 * Feeds hand-made SDL events to the input translator and checks the engine events that come out.
 * SetSizes comes first in each test, because positions are scaled from window to drawable size and
 * flipped so that y points up. The translator keeps state between calls: it remembers which
 * fingers are down and which id each one holds, so in the finger test the order of the events
 * matters. Events with no meaning for the engine give an empty result.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "platform/InputTranslator.h"

namespace {

using engine::InputEvent;
using K = InputEvent::Kind;

// The default id 0 stands for a real mouse. Passing SDL_TOUCH_MOUSEID makes it a mouse event that
// SDL derived from a touch.
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, not in pixels. The default
// device is an ordinary touch device, as opposed to SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = y;
    e.wheel.y = int(y);
    e.wheel.direction = direction;
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    return e;
}

TEST(InputTranslator, MousePositionsAreDrawablePixelsWithYUp) {
    platform::InputTranslator t;
    t.SetSizes({540, 960}, {540, 960});
    struct Case {
        glm::ivec2 window;
        glm::vec2 screen;
    };
    // The flip is height - 1 - y, which keeps rows inside the picture: row 0 becomes 959, row 959
    // becomes 0 and row 480 becomes 479.
    for (Case c : {Case{{0, 0}, {0, 959}}, Case{{0, 959}, {0, 0}}, Case{{539, 480}, {539, 479}}}) {
        auto ev = t.Translate(Motion(c.window.x, c.window.y));
        ASSERT_TRUE(ev);
        EXPECT_EQ(ev->kind, K::PointerMove);
        EXPECT_EQ(ev->position, c.screen) << c.window.x << "," << c.window.y;
    }
    // A high-DPI window: points are half the pixels.
    t.SetSizes({540, 960}, {1080, 1920});
    // Scaled by 2 before the flip: x is 100 * 2 = 200, and y is 1920 - 1 - 0 = 1919.
    auto ev = t.Translate(Motion(100, 0));
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->position, glm::vec2(200, 1919));
}

TEST(InputTranslator, ButtonsWheelAndKeys) {
    platform::InputTranslator t;
    t.SetSizes({100, 100}, {100, 100});
    // When produces is false, the kind and id of a case are not compared and are mere fillers.
    struct Case {
        SDL_Event event;
        bool produces;
        K kind;
        int id;
    };
    // Button ids are 0 for left, 1 for right and 2 for middle, which differs from SDL's own order.
    // Escape and the Android back key both give BackKey, on the first press and not on repeats or
    // release. Mouse events made from touches give nothing, or each tap would count twice.
    const Case cases[] = {
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5), true, K::MouseDown, 0},
        {Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5), true, K::MouseUp, 0},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), true, K::MouseDown, 1},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 5, 5), true, K::MouseDown, 2},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5), false, K::MouseDown, 0},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5, SDL_TOUCH_MOUSEID), false, K::MouseDown, 0},
        {Motion(5, 5, SDL_TOUCH_MOUSEID), false, K::PointerMove, 0},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), true, K::BackKey, 0},
        {Key(SDL_KEYDOWN, SDLK_AC_BACK), true, K::BackKey, 0},
        {Key(SDL_KEYUP, SDLK_ESCAPE), false, K::BackKey, 0},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE, true), false, K::BackKey, 0},
        {Key(SDL_KEYDOWN, SDLK_a), true, K::KeyDown, int(engine::KeyCode::A)},
        {Key(SDL_KEYUP, SDLK_7), true, K::KeyUp, int(engine::KeyCode::Alpha7)},
        {Key(SDL_KEYDOWN, SDLK_LEFT), true, K::KeyDown, int(engine::KeyCode::LeftArrow)},
        {Key(SDL_KEYDOWN, SDLK_F12), true, K::KeyDown, int(engine::KeyCode::F12)},
        {Key(SDL_KEYDOWN, SDLK_RETURN), true, K::KeyDown, int(engine::KeyCode::Return)},
        {Key(SDL_KEYDOWN, SDLK_CAPSLOCK), false, K::KeyDown, 0},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto ev = t.Translate(cases[i].event);
        ASSERT_EQ(ev.has_value(), cases[i].produces) << "case " << i;
        if (!ev) continue;
        EXPECT_EQ(ev->kind, cases[i].kind) << "case " << i;
        EXPECT_EQ(ev->id, cases[i].id) << "case " << i;
    }

    auto up = t.Translate(Wheel(1.5f));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, K::Scroll);
    EXPECT_EQ(up->scroll, 1.5f);
    // The wheel event carries the pointer position, which is flipped like any other: 100 - 1 - 20
    // = 79.
    EXPECT_EQ(up->position, glm::vec2(10, 79));
    auto flipped = t.Translate(Wheel(1.0f, SDL_MOUSEWHEEL_FLIPPED));
    ASSERT_TRUE(flipped);
    EXPECT_EQ(flipped->scroll, -1.0f) << "positive is away from the user whatever the system setting";
    EXPECT_FALSE(t.Translate(Wheel(0.0f))) << "a sideways scroll";
}

TEST(InputTranslator, FingersGetTheLowestFreeId) {
    platform::InputTranslator t;
    t.SetSizes({200, 400}, {400, 800});
    // SDL's finger ids can be any number, here 9001 and 42, while the engine gets small ids handed
    // out from 0.
    auto a = t.Translate(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    auto b = t.Translate(Finger(SDL_FINGERDOWN, 42, 0.0f, 1.0f));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->kind, K::TouchBegan);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(b->id, 1);
    // The fractions are scaled to drawable pixels: 0.5 * 400 = 200 across, and 800 - 1 - 0.25 *
    // 800 = 599 up.
    EXPECT_EQ(a->position, glm::vec2(200, 599));
    // A fraction of 1.0 lies one row past the last pixel, so 800 - 1 - 800 gives -1. The value is
    // passed on without clamping.
    EXPECT_EQ(b->position, glm::vec2(0, -1)) << "the bottom edge of the window";

    auto moved = t.Translate(Finger(SDL_FINGERMOTION, 42, 0.1f, 0.5f));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->kind, K::TouchMoved);
    EXPECT_EQ(moved->id, 1);
    auto ended = t.Translate(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->kind, K::TouchEnded);
    EXPECT_EQ(ended->id, 0);
    // Finger 42 still holds id 1, so the new finger has to fill the gap at 0 instead of taking id
    // 2.
    auto again = t.Translate(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, 0) << "id 0 is free again";

    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERMOTION, 555, 0.5f, 0.5f))) << "a finger that never went down";
    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID))) << "SDL's copy of a mouse press";

    std::vector<InputEvent> cancelled;
    // Fingers 42 and 7 are still down, and each must get a cancel event at its last known
    // position.
    t.CancelTouches([&](const InputEvent& e) { cancelled.push_back(e); });
    ASSERT_EQ(cancelled.size(), 2u);
    for (const InputEvent& e : cancelled) EXPECT_EQ(e.kind, K::TouchCanceled);
    // Adding the positions makes the check independent of the order of the two events. Finger 42
    // counts from where it moved to: 0.1 * 400 = 40 and 800 - 1 - 400 = 399.
    EXPECT_EQ(cancelled[0].position + cancelled[1].position, glm::vec2(200, 399) + glm::vec2(40, 399));
    auto fresh = t.Translate(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    ASSERT_TRUE(fresh);
    // Cancelling must also free the ids, otherwise this finger would get 2.
    EXPECT_EQ(fresh->id, 0);
}

}  // namespace
