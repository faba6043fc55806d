/*
 * Registers a small counting behaviour, attaches it to an object and checks that two engine ticks
 * call its Update exactly twice, beginning with the first tick.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {
struct Counter : Behaviour {
    int updates = 0;
    void Update() override { ++updates; }
};
}  // namespace

IDLEPARK_REGISTER_COMPONENT(Counter, Behaviour) {}

TEST(EngineSmoke, TicksABehaviour) {
    Engine e;
    auto* go = GameObject::Create("A");
    auto* c = go->AddComponent<Counter>();
    e.Tick(0.1f);
    e.Tick(0.1f);
    EXPECT_EQ(c->updates, 2);
}
