/*
 * Shows one message at a time in a panel and hides it after a while. A message posted before the
 * scene exists waits in a static string until Start takes it; Update watches the preference store
 * and runs the countdown.
 */
#include "mainscreen/ZuNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"

IDLEPARK_REGISTER_COMPONENT(ZuNotice, engine::Behaviour) {
    t.Field("_panel", &ZuNotice::_panel);
    t.Field("_txtMessage", &ZuNotice::_txtMessage);
    t.Field("_showSeconds", &ZuNotice::_showSeconds);
}

namespace {
std::string& Posted() {
    static std::string message;
    return message;
}
}  // namespace

void ZuNotice::Post(std::string message) { Posted() = std::move(message); }

std::string ZuNotice::TakePosted() { return std::exchange(Posted(), std::string{}); }

void ZuNotice::Start() {
    if (_panel) _panel->SetActive(false);
    if (std::string message = TakePosted(); !message.empty()) Show(message);
}

void ZuNotice::Show(const std::string& message) {
    shown_ = message;
    left_ = _showSeconds;
    if (_txtMessage) _txtMessage->text = message;
    if (_panel) _panel->SetActive(true);
}

void ZuNotice::Update() {
    const bool failing = engine::Prefs::Backend().WritesFailing();
    // Only the change to failing shows the message, replacing one already up. The countdown stands
    // still while writes fail, so the panel stays for the full _showSeconds after they work again.
    if (failing && !failing_) Show(kSaveFailing);
    failing_ = failing;
    if (shown_.empty() || failing) return;
    left_ -= engine::Time::unscaledDeltaTime();
    if (left_ > 0) return;
    shown_.clear();
    if (_panel) _panel->SetActive(false);
}
