#pragma once
// A short banner for a moment worth a cheer: a completed habitat (its name, its picture, a
// burst of sparkles and a fanfare) and a hatched animal (its name and picture). It shows for
// _showSeconds of real time and fades out; a press anywhere skips it. It never takes a press
// itself (its group does not block hits), so the game below goes on taking taps all along.
//
//   ZuCelebration::HabitatComplete(stage);
//   ZuCelebration::AnimalHatched(rno, chaIdx);
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class ZuCelebration : public engine::Behaviour {
public:
    engine::Ref<engine::RectTransform> _banner;  // the card; its CanvasGroup fades it
    engine::Ref<engine::Text> _txtTitle;         // "Habitat complete!", "A new animal hatched!"
    engine::Ref<engine::Text> _txtName;          // the habitat's or the animal's name
    engine::Ref<engine::Image> _imgPicture;
    std::vector<engine::Ref<engine::RectTransform>> _sparkles;  // the burst, flown out from the card's middle
    float _showSeconds = 2.5f;
    float _fadeSeconds = 0.35f;
    float _burstRadius = 210;

    static constexpr const char* kFanfare = "Fanfare";

    // The celebration of the running scene, or nullptr (a bare scene has none).
    static ZuCelebration* Current();
    static void HabitatComplete(int stage);
    static void AnimalHatched(int rno, int chaIdx);

    void Awake() override;
    void Start() override;
    void Update() override;
    // Shows the banner; `burst` flies the sparkles out.
    void Celebrate(const std::string& title, const std::string& name, const std::string& picture, bool burst);
    // Fades the banner out now.
    void Skip();

    // The name showing, or empty when nothing is celebrated.
    const std::string& shown() const { return shown_; }

private:
    void Burst();
    void Hide();

    std::string shown_;
    float left_ = 0;
    std::int64_t shownFrame_ = -1;
    bool fading_ = false;
    engine::Tween fade_;
};
