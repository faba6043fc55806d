#pragma once
// Delivers the SDK stand-ins' queued callbacks on the main thread at the start of each frame
// (the first phase of the tick). Made on first use: Engine::Current().Get<sdk::SdkEvents>().
#include <functional>
#include <vector>

#include "engine/core/Engine.h"

namespace sdk {

class SdkEvents final : public engine::EngineService {
public:
    SdkEvents() : EngineService(engine::ServiceOrder::SdkEvents) {}
    void Step(engine::TickPhase phase) override;
    // Another delivery step, run after the analytics and ad ones.
    void AddPump(std::function<void()> pump) { pumps_.push_back(std::move(pump)); }

private:
    std::vector<std::function<void()>> pumps_;
};

}  // namespace sdk
