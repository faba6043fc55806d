/*
 * Draws the developer window with ImGui, rebuilding it from live engine and game state on each
 * call of Draw while the layer is visible. Draw splits into frame figures, game state with
 * buttons, and the scene tree, and a folded section is not computed. Buttons act through
 * DevActions and leave a line in lastAction_; those for currencies and popups also report to
 * onAction. Frame times come in separately through NoteFrame, which fills a ring that the graph
 * unrolls.
 */
#include "app/DevOverlay.h"

#include <algorithm>
#include <fstream>
#include <typeindex>

#include <fmt/format.h>
#include <imgui.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/DevActions.h"
#include "data/ZuData.h"
#include "data/ZuTimer.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/tween/TweenManager.h"
#include "platform/GlRenderer.h"
#include "platform/ImGuiLayer.h"
#include "popups/PopupType.h"
#include "world/Actor.h"
#include "world/ZuSpawn.h"

namespace app {
namespace {

// Resident memory of the process, in MiB; 0 when /proc cannot tell.
double ResidentMegabytes() {
    // statm starts with the total and the resident size, both in pages: 25,600 resident pages of
    // 4096 bytes come out as 100 MiB.
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// References in field values, as the object tree shows them.
class RefNames final : public engine::DumpContext {
public:
    std::string RefText(const engine::Object* target) const override {
        if (!target) return "null";
        if (auto* go = dynamic_cast<const engine::GameObject*>(target)) return "@" + go->Path();
        // A component is shown by the path of its object, so it looks the same as a reference to
        // the object itself.
        if (auto* c = dynamic_cast<const engine::Component*>(target); c && c->gameObject()) return "@" + c->gameObject()->Path();
        return "(asset)";
    }
};

// The limit counts bytes and leaves out the dots: 121 bytes become 120 plus three dots.
std::string Shortened(std::string text, size_t most = 120) {
    if (text.size() > most) text = text.substr(0, most) + "...";
    return text;
}

// A finished scene holds one of each manager; the overlay only looks and never makes one.
template <class T>
T* Find() {
    return engine::FindObjectOfType<T>();
}

}  // namespace

void DevOverlay::NoteFrame(double milliseconds) {
    // Once the ring is full this overwrites the oldest time, so after the step below nextFrame_
    // points at the oldest one left.
    frameMs_[size_t(nextFrame_)] = float(milliseconds);
    nextFrame_ = (nextFrame_ + 1) % kFrames;
}

void DevOverlay::Draw(engine::Engine& engine, const platform::RenderStats& stats) {
    if (!layer_.visible()) return;
    layer_.BeginFrame();
    // FirstUseEver sets the place and size only when ImGui has none stored for the window, so a
    // moved or resized window stays as the user left it.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 600), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.88f);
    if (ImGui::Begin("Developer (F1)")) {
        if (ImGui::CollapsingHeader("Frame", ImGuiTreeNodeFlags_DefaultOpen)) DrawFrame(engine, stats);
        if (ImGui::CollapsingHeader("Game", ImGuiTreeNodeFlags_DefaultOpen)) DrawGame();
        if (ImGui::CollapsingHeader("Scene")) DrawScene(engine);
    }
    // ImGui wants End after every Begin, even one that returned false for a collapsed window, so
    // it stands outside the if.
    ImGui::End();
    layer_.EndFrame();
}

void DevOverlay::DrawFrame(engine::Engine& engine, const platform::RenderStats& stats) {
    // The graph runs oldest to newest; 50 ms at the top, the 16.7 ms of a 60 Hz frame marked.
    std::array<float, kFrames> ordered{};
    // With nextFrame_ at 5, slots 5 to 299 come first and 0 to 4 last, which puts the newest time
    // at the end. Slots not yet written show as 0 ms.
    for (int i = 0; i < kFrames; ++i) ordered[size_t(i)] = frameMs_[size_t((nextFrame_ + i) % kFrames)];
    const float top = 50.0f;
    float latest = ordered.back();
    ImGui::PlotLines("##frames", ordered.data(), kFrames, 0, fmt::format("{:.1f} ms", latest).c_str(), 0.0f, top,
                     ImVec2(ImGui::GetContentRegionAvail().x, 70));
    // The rectangle is that of the last item, so this must directly follow PlotLines.
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    // Screen y grows downwards, so the mark is measured up from the bottom: 16.7 / 50 of a 70
    // pixel graph is about 23 pixels.
    float y = max.y - (max.y - min.y) * (16.7f / top);
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, y), ImVec2(max.x, y), IM_COL32(255, 200, 60, 200));
    ImGui::TextDisabled("last %d frames; the line is 16.7 ms", kFrames);
    ImGui::Text("draw calls %d   meshes %d   particles %d", stats.drawCalls, stats.meshes, stats.particles);
    ImGui::Text("UI items %d (%d quads, %d glyphs)", stats.uiQuads + stats.glyphs, stats.uiQuads, stats.glyphs);
    auto* tweens = engine.Find<engine::TweenManager>();
    ImGui::Text("live tweens %d   memory %.1f MiB", tweens ? tweens->activeCount() : 0, ResidentMegabytes());
}

void DevOverlay::DrawGame() {
    ZuData* data = Find<ZuData>();
    if (!data) {
        ImGui::TextDisabled("no game state in this scene");
        return;
    }
    ImGui::Text("gold %d   hearts %d   jewels %d", data->_gold, data->_heart, data->_jewel);

    struct Row {
        const char* label;
        DevCurrency currency;
    };
    for (Row row : {Row{"gold", DevCurrency::Gold}, Row{"hearts", DevCurrency::Heart}, Row{"jewels", DevCurrency::Jewel}}) {
        // All three rows have buttons with the same labels; the row's ID keeps ImGui from taking
        // them for one button.
        ImGui::PushID(row.label);
        for (int amount : {100, 1000, 100000, -1000}) {
            if (ImGui::SmallButton(fmt::format("{:+}", amount).c_str())) {
                bool done = DevActions::ChangeCurrency(row.currency, amount);
                // Reported even when refused, so that a replay makes the same attempt.
                if (onAction) onAction(DevActions::CurrencyText(row.currency, amount));
                lastAction_ = fmt::format("{:+} {}: {}", amount, row.label, done ? "done" : "refused");
            }
            ImGui::SameLine();
        }
        ImGui::TextUnformatted(row.label);
        ImGui::PopID();
    }

    ImGui::Text("wall clock %s", engine::Clock::Now().ToString().c_str());
    struct Jump {
        const char* label;
        double seconds;
    };
    for (Jump jump : {Jump{"+1 hour", 3600}, Jump{"+12 hours", 43200}, Jump{"+1 day", 86400}}) {
        if (ImGui::SmallButton(jump.label))
            lastAction_ = DevActions::AdvanceClock(jump.seconds) ? fmt::format("clock {}", jump.label) : "the wall clock cannot move";
        ImGui::SameLine();
    }
    ImGui::NewLine();
    if (!lastAction_.empty()) ImGui::TextDisabled("%s", lastAction_.c_str());

    ImGui::Separator();
    ImGui::Text("newest stage %d   build level %d", data->_lastStage + 1, data->_buildLevel);
    // EndTable belongs inside the if: it may be called only when BeginTable returned true.
    if (ImGui::BeginTable("stages", 3, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableSetupColumn("stage");
        ImGui::TableSetupColumn("ground level");
        ImGui::TableSetupColumn("animal level");
        ImGui::TableHeadersRow();
        for (const StageInfoData& stage : data->stageList) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::Text("%d", stage.idx + 1);
            ImGui::TableNextColumn();
            ImGui::Text("%d", stage.glevel);
            ImGui::TableNextColumn();
            ImGui::Text("%d", stage.clevel);
        }
        ImGui::EndTable();
    }
    if (data->_incubator < 0) {
        ImGui::TextUnformatted("egg: none incubating");
    } else if (ZuTimer* timer = Find<ZuTimer>()) {
        // A count of seconds, split below: 5025 becomes 01:23:45. Zero or less means the egg is
        // ready.
        int left = timer->GetEggSpendTime();
        ImGui::Text("egg of stage %d: %s", data->_incubator + 1,
                    left > 0 ? fmt::format("{:02}:{:02}:{:02} left", left / 3600, left / 60 % 60, left % 60).c_str() : "ready to hatch");
    }
    ZuSpawn* spawn = Find<ZuSpawn>();
    int live = 0;
    if (spawn)
        for (const auto& actor : spawn->_chaList) live += actor ? 1 : 0;
    // The fixed ID "animals" keeps the node open while the counts in its label change.
    if (ImGui::TreeNode("animals", "animals: %zu owned, %d in the park", data->chaList.size(), live)) {
        if (spawn)
            for (const auto& actor : spawn->_chaList)
                if (const Actor* a = actor.Get()) ImGui::BulletText("%s: kind (%d, %d)", a->gameObject()->name.c_str(), a->_idx, a->_chaidx);
        ImGui::TreePop();
    }

    ImGui::Separator();
    auto popupName = [](int kind) { return Qo::PopupTypeName(Qo::PopupType(kind)); };
    ImGui::SetNextItemWidth(200);
    if (ImGui::BeginCombo("##popup", popupName(popupKind_).c_str())) {
        for (int kind = 1; kind < int(Qo::PopupType::Max); ++kind)
            if (ImGui::Selectable(popupName(kind).c_str(), kind == popupKind_)) popupKind_ = kind;
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    if (ImGui::Button("open popup")) {
        bool opened = DevActions::OpenPopup(Qo::PopupType(popupKind_));
        if (onAction) onAction(DevActions::PopupText(Qo::PopupType(popupKind_)));
        lastAction_ = fmt::format("{}: {}", popupName(popupKind_), opened ? "opened" : "did not open");
    }
}

void DevOverlay::DrawScene(engine::Engine& engine) {
    ImGui::TextDisabled("%s (grey: inactive)", engine.activeScene().name().c_str());
    for (const auto& root : engine.activeScene().roots()) DrawObject(*root);
    if (!engine.persistentScene().roots().empty()) {
        ImGui::TextDisabled("kept across scenes");
        for (const auto& root : engine.persistentScene().roots()) DrawObject(*root);
    }
}

void DevOverlay::DrawObject(const engine::GameObject& go) {
    // The address serves as ID because names can repeat or be empty, and the tree node below uses
    // the same ID string for every object.
    ImGui::PushID(&go);
    bool active = go.activeInHierarchy();
    if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    bool open = ImGui::TreeNode("##object", "%s%s", go.name.empty() ? "(unnamed)" : go.name.c_str(), go.activeSelf() ? "" : " [off]");
    // The grey is popped before the components and children are drawn, so each child picks its own
    // colour; both ifs must test the same value to keep ImGui's colour stack balanced.
    if (!active) ImGui::PopStyleColor();
    if (open) {
        RefNames names;
        for (const auto& component : go.components()) {
            const engine::Component& c = *component;
            // typeid on a reference gives the component's actual class. One missing from the
            // registry is still listed, without fields.
            const engine::TypeInfo* type = engine::TypeRegistry::Find(std::type_index(typeid(c)));
            ImGui::PushID(&c);
            if (ImGui::TreeNode("##component", "<%s>", type ? type->name.c_str() : "not described")) {
                if (type)
                    type->ForEachField([&](const engine::TypeInfo& owner, const engine::FieldInfo& field) {
                        // ForEachField passes the owning type along with each field, and
                        // fromComponent gives the object pointer for that type; the const_cast
                        // only fits its parameter, as the result is const again.
                        const void* object = owner.fromComponent(const_cast<engine::Component*>(&c));
                        engine::Json value;
                        field.dump(object, value, names);
                        // One line of JSON without indentation; bytes that are not valid UTF-8 are
                        // replaced, where the default handler would throw.
                        std::string text = Shortened(value.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
                        ImGui::BulletText("%s = %s", field.name.c_str(), text.c_str());
                    });
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        for (const auto& child : go.children()) DrawObject(*child);
        ImGui::TreePop();
    }
    ImGui::PopID();
}

}  // namespace app
