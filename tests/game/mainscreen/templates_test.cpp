// The templates of the main screen's pools load, and carry what the pools and effects expect.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "mainscreen/GetGoldText.h"
#include "mainscreen/VfxEffect.h"
#include "mainscreen/WingEffect.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"

namespace {

class TemplatesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
        engine::Resources::UnloadAll();
    }
    void TearDown() override { engine::Resources::UnloadAll(); }
    engine::Engine engine;
};

}  // namespace

TEST_P(TemplatesTest, LoadsUnderItsPoolKey) {
    engine::LogCapture log;
    const std::string name = GetParam();
    engine::GameObject* t = engine::Resources::LoadTemplate("templates/" + name);
    ASSERT_NE(t, nullptr) << log.Entries().size();
    EXPECT_EQ(t->name, name);  // the pools rent by the template's object name
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Pools, TemplatesTest,
                         ::testing::Values("Icon", "IMG_Gold", "Coin", "FX_Ch_Spawn", "FX_Orca_Spawn", "FX_AdCurrency",
                                           "FX_Ch_LevelUp"));
