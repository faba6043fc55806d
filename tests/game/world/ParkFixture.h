#pragma once
// A small park for the creatures' tests: memory preferences, the design tables, a seeded
// random generator, the icon pool with the real icon template, and stages made in code with
// the walk points a test asks for. Frames are stepped with explicit dt.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "core/IconPool.h"
#include "core/ObjectInfo.h"
#include "data/SpecManager.h"
#include "data/ZuData.h"
#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "world/Actor.h"
#include "world/Builder.h"
#include "world/ZuBuild.h"

class ParkFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    ParkFixture() {
        engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
        engine::Prefs::SetBackend(std::make_unique<engine::MemoryPrefs>());
        engine::Random::InitState(11);
        SpecManager::LoadTables();
        clock = std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 12, 17, 9, 45, 3));
        engine::Clock::SetSource(clock);
    }
    ~ParkFixture() override {
        engine.ResetScene();
        engine::Clock::SetSource(nullptr);
        engine::Prefs::SetBackend(nullptr);
    }

    // Stage `s` with walk points at these world positions.
    Builder* Stage(int s, const std::vector<glm::vec3>& points) {
        engine::GameObject* go = engine::GameObject::Create("Stage" + std::to_string(s));
        auto* builder = go->AddComponent<Builder>();
        builder->_idx = s;
        for (size_t i = 0; i < points.size(); ++i) {
            engine::GameObject* p = engine::GameObject::Create("P" + std::to_string(i), go->transform());
            p->transform()->SetPosition(points[i]);
            builder->_pos.emplace_back(p->transform());
        }
        auto& list = ZuBuild::Instance()->_builder;
        if (int(list.size()) <= s) list.resize(size_t(s) + 1);
        list[size_t(s)] = builder;
        return builder;
    }

    // An animal of stage `stage` at `position`; with `body` it carries a rigid body, so it probes.
    Actor* Animal(glm::vec3 position, bool body = true, int stage = 0, float speed = 3.0f) {
        engine::GameObject* go = engine::GameObject::Create("Animal");
        go->transform()->SetPosition(position);
        auto* actor = go->AddComponent<Actor>();
        actor->_moveSpeed = speed;
        actor->_moveIdx = stage;
        if (body) actor->_rigidBody = go->AddComponent<engine::Rigidbody>();
        return actor;
    }

    // Starts the actor and puts it straight into Run, its idle routine stopped.
    void StartWalking(Actor* actor) {
        Frame();
        actor->StopAllCoroutines();
        actor->SetActorState(eActorState::Run);
    }

    engine::GameObject* Box(const std::string& name, glm::vec3 centre, glm::vec3 size, int layer) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(centre);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }

    // The icon pool of the main scene: "Icon" copies of templates/Icon.
    void MakeIconPool() {
        engine::GameObject* go = engine::GameObject::Create("IconPool");
        go->SetActive(false);
        auto* pool = go->AddComponent<IconPool>();
        ObjectInfo info;
        info._model = engine::Resources::LoadTemplate("templates/Icon");
        info._poolCount = 2;
        pool->_modelInfos.push_back(info);
        go->SetActive(true);
    }

    void Frame(int count = 1, float dt = kDt) {
        for (int i = 0; i < count; ++i) engine.Tick(dt);
    }
    void Advance(float seconds, float dt = kDt) {
        const double until = engine.time().time + seconds - 1e-6;
        while (engine.time().time < until) engine.Tick(dt);
    }

    ZuData& data() { return *ZuData::Instance(); }

    engine::Engine engine;
    std::shared_ptr<engine::FakeClock> clock;
    engine::LogCapture log;
};
