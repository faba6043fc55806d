#pragma once
// The main scene, headless: memory preferences (optionally holding a saved game before the
// scene loads), a fake wall clock, a seeded random generator, a portrait 540x960 screen and
// a log capture. Frames are stepped with explicit dt; input goes through an InputDriver.
//
//   MainSceneWorld world;
//   world.SetSaved("UserData", R"({"lastStage":8, ...})");   // before Load
//   ASSERT_TRUE(world.Load());
//   world.Frame();                     // start steps and the first frame
//   world.DismissTitle();              // the title fades out; the main screen takes taps
//   world.input.Click({270, 520});
//
// Every piece of engine-wide state it touches (asset root, preference backend, clock source,
// screen size, analytics) is put back when it goes away.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "tests/support/InputDriver.h"

class MainSceneWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit MainSceneWorld(std::uint32_t seed = 1, glm::ivec2 screen = {540, 960});
    ~MainSceneWorld();
    MainSceneWorld(const MainSceneWorld&) = delete;
    MainSceneWorld& operator=(const MainSceneWorld&) = delete;

    // A saved record, as a previous run would have left it; call before Load.
    void SetSaved(std::string_view key, std::string_view json);
    // A saved park with every habitat built (level 5, animal level 2) and `animals` saved
    // animals, their kinds spread over the habitats; call before Load.
    void SaveBuiltPark(int animals);
    // Loads scenes/Main; false (with the loader's error in LastError) when it fails.
    bool Load();
    std::string LastError() const;

    void Frame(int count = 1) { input.Frame(count); }
    // Steps frames of `dt` until `seconds` of game time have passed.
    void Advance(float seconds, float dt = kDt);
    // Presses the title and waits until it has faded out and switched itself off.
    void DismissTitle();

    // The object at a scene path ("Canvas/Main/Top/Coin"), or nullptr.
    engine::GameObject* Find(std::string_view path) const;
    // The screen centre of a UI object's rect, in pixels.
    glm::vec2 ScreenCentre(std::string_view path) const;

    engine::Engine engine;
    std::shared_ptr<engine::FakeClock> clock;
    InputDriver input{engine, kDt};
    engine::LogCapture log;

private:
    std::string lastError_;
};
