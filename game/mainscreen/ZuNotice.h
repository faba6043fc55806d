#pragma once
// A short message to the player on the main screen, about the saved game: that it was
// restored from a backup (posted by the app before the scene loads), or that progress cannot
// be saved right now (seen from the preference store while it lasts). The panel shows for
// _showSeconds of real time; a failing store keeps it up until a write succeeds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class ZuNotice : public engine::Behaviour {
public:
    static constexpr const char* kSaveFailing = "Progress cannot be saved right now. Free some storage space.";

    engine::Ref<engine::GameObject> _panel;  // shown while there is a message
    engine::Ref<engine::Text> _txtMessage;
    float _showSeconds = 6;

    // Queues a message for the next main screen that starts (the app, before the scene loads).
    static void Post(std::string message);
    // The message waiting, if any; taking it clears it.
    static std::string TakePosted();

    void Start() override;
    void Update() override;
    // Shows `message` for _showSeconds.
    void Show(const std::string& message);
    const std::string& shown() const { return shown_; }

private:
    std::string shown_;
    float left_ = 0;
    bool failing_ = false;
};
