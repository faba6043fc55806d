#pragma once
// A short line at the bottom third of the screen that says why a press did nothing ("Not
// enough gold", "The park is full"), with a soft sound. One at a time: a new one takes the
// place of the one showing. It stays _showSeconds of real time, then fades over _fadeSeconds.
// The sound ("Toast") comes _soundDelay after the toast, once the press's own click has rung
// out, so the two never sound as one; presses in quick succession give one sound, after the last.
// It never takes a press (its group does not block hits), and it is placed where no button
// of the screen lies under it, so it never hides a popup's buttons.
//
//   ZuToast::Show(Message::NotEnoughGold);   // beside the refusal, which stays as it was
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tween.h"
#include "text/Messages.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

class ZuToast : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> _panel;  // the pill; shown while there is a toast
    engine::Ref<engine::Text> _txtMessage;
    float _showSeconds = 1.5f;
    float _fadeSeconds = 0.3f;
    float _height = 0.3f;  // where it goes when nothing is in the way: this share of the screen's height
    float _soundDelay = 0.5f;

    // Shows `message` on the main screen's toast, if there is one (a bare scene has none; the
    // line then only goes to the log).
    static void Show(Message message);
    // The toast of the running scene, or nullptr.
    static ZuToast* Current();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Say(const std::string& text);

    // The text showing, or empty once it has faded.
    const std::string& shown() const { return shown_; }

private:
    // Moves the panel to the height nearest its usual one at which no button lies under it
    // (ScreenSpots).
    void Place();

    std::string shown_;
    float left_ = 0;
    float soundLeft_ = 0;  // until the toast's sound plays; 0 or less: played (or none due)
    bool fading_ = false;
    engine::Tween fade_;
};
