/*
 * Refills one reused draw list by running the contributors in ascending order, then passes it to
 * the attached renderer in the Draw phase. The screen size is read from the current engine on each
 * build, so the reference Build returns holds only until the next build overwrites the list.
 */
#include "engine/render/RenderService.h"

#include "engine/text/Utf8.h"

namespace engine {
int Screen::width() { return Engine::Current().context().screenWidth; }
int Screen::height() { return Engine::Current().context().screenHeight; }
float Screen::dpi() { return Engine::Current().context().screenDpi; }
void Screen::SetSize(int width, int height, float dpi) {
    EngineContext& c = Engine::Current().context();
    c.screenWidth = width;
    c.screenHeight = height;
    c.screenDpi = dpi;
}

void RenderService::Step(TickPhase phase) {
    if (phase != TickPhase::Draw || !renderer_) return;
    renderer_->Draw(Build());
}

void RenderService::AddContributor(int order, std::function<void(DrawList&)> fn) { contributors_.emplace(order, std::move(fn)); }

glm::vec2 RenderService::MeasureText(const std::string& utf8, float fontSize, bool bold) const {
    if (measurer_) return measurer_->Measure(utf8, fontSize, bold);
    return {0.55f * fontSize * float(CountCodePoints(utf8)), fontSize * 1.2f};
}

const DrawList& RenderService::Build() {
    list_.Clear();
    list_.screenWidth = Screen::width();
    list_.screenHeight = Screen::height();
    // Contributors with equal order run in the order they were added, as multimap insertion
    // guarantees.
    for (auto& [order, fn] : contributors_) fn(list_);
    return list_;
}

}  // namespace engine
