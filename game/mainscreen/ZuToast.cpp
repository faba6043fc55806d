/*
 * Shows one short message at a time on a panel and runs it from the frame step. Show finds the
 * scene's toast and hands the text to Say, which stops a running fade and sets both countdowns
 * afresh; Update then plays the sound and starts the fade as each runs out. shown_ drives it all:
 * while it is empty Update does nothing, and the end of the fade empties it again.
 */
#include "mainscreen/ZuToast.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderService.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "mainscreen/ScreenSpots.h"
#include "sound/SoundManager.h"

IDLEPARK_REGISTER_COMPONENT(ZuToast, engine::Behaviour) {
    t.Field("_panel", &ZuToast::_panel);
    t.Field("_txtMessage", &ZuToast::_txtMessage);
    t.Field("_showSeconds", &ZuToast::_showSeconds);
    t.Field("_fadeSeconds", &ZuToast::_fadeSeconds);
    t.Field("_height", &ZuToast::_height);
    t.Field("_soundDelay", &ZuToast::_soundDelay);
}

namespace {
constexpr const char* kSound = "Toast";
}  // namespace

ZuToast* ZuToast::Current() { return engine::FindObjectOfType<ZuToast>(); }

void ZuToast::Show(Message message) {
    const std::string& text = Messages::Text(message);
    engine::Debug::Log("Toast: " + text);
    if (ZuToast* toast = Current()) toast->Say(text);
}

void ZuToast::Awake() {
    if (_panel) {
        engine::GameObject* panel = _panel->gameObject();
        engine::CanvasGroup* group = panel->GetComponent<engine::CanvasGroup>();
        if (!group) group = panel->AddComponent<engine::CanvasGroup>();
        group->blocksRaycasts = false;
        group->interactable = false;
    }
}

void ZuToast::Start() {
    // A Say that came before Start has already filled shown_, and its panel must stay up.
    if (_panel && shown_.empty()) _panel->gameObject()->SetActive(false);
}

void ZuToast::Say(const std::string& text) {
    shown_ = text;
    left_ = _showSeconds;
    fading_ = false;
    // A fade left running would keep lowering the alpha of the new message, and its end would
    // clear the new text and hide the panel.
    fade_.Kill();
    if (_txtMessage) _txtMessage->text = text;
    if (_panel) {
        engine::GameObject* panel = _panel->gameObject();
        panel->SetActive(true);
        if (auto* group = panel->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
        Place();
    }
    soundLeft_ = _soundDelay;
}

void ZuToast::Update() {
    if (shown_.empty()) return;
    const float dt = engine::Time::unscaledDeltaTime();
    // Counting down only from above zero makes the sound play once, on the frame that reaches
    // zero; a _soundDelay of 0 gives no sound.
    if (soundLeft_ > 0 && (soundLeft_ -= dt) <= 0) {
        if (Qo::SoundManager* sound = Qo::SoundManager::Instance()) sound->PlaySFX(kSound, false);
    }
    left_ -= dt;
    if (left_ > 0 || fading_) return;
    fading_ = true;
    engine::GameObject* panel = _panel ? _panel->gameObject() : nullptr;
    auto* group = panel ? panel->GetComponent<engine::CanvasGroup>() : nullptr;
    // The fade may outlast this component, so the callback checks a Ref instead of relying on a
    // bare pointer.
    engine::Ref<ZuToast> self(this);
    auto done = [self] {
        if (!self) return;
        self->shown_.clear();
        self->fading_ = false;
        if (self->_panel) self->_panel->gameObject()->SetActive(false);
    };
    if (!group || _fadeSeconds <= 0) {
        done();
        return;
    }
    fade_ = engine::DOFade(group, 0.0f, _fadeSeconds).SetUnscaledTime().OnComplete(done);
}

void ZuToast::Place() {
    // The text has just changed, so the layout must be brought up to date before ScreenRect
    // measures the panel.
    engine::Canvas::ForceUpdateCanvases();
    const engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    const std::vector<engine::Rect> buttons = canvas ? ScreenSpots::Buttons(*canvas->gameObject()) : std::vector<engine::Rect>{};
    const engine::Rect r = _panel->ScreenRect();
    const float h = float(engine::Screen::height());
    const float x = float(engine::Screen::width()) * 0.5f;
    // A panel 40 pixels high gives 26, so on a screen 1000 pixels high the allowed range is 26 to
    // 974.
    const float half = r.height * 0.5f + 6;
    const float y = ScreenSpots::ClearHeight(x, r.size(), h * _height, half, h - half, buttons);
    _panel->SetPosition({x, y, _panel->position().z});
}
