#pragma once
// The first-time guide: a pointing hand and one short line at each of a new game's first
// steps, in turn:
//
//   0 TapGround       tap the ground for coins, until the first part can be paid
//   1 OpenBuild       open Build
//   2 RaisePart       press the first part's upgrade in the build popup
//   3 TapHeart        tap a heart icon (shown while one is up)
//   4 UpgradeAnimals  the upgrade panel, once the hearts pay its price
//
// A step ends when the player does it, or once it has been done some other way (gold from
// the gift, hearts from the roulette, a level raised in the build popup); the guide then goes
// on with the first step not done. Its progress is the number of steps done, saved under the
// key "Guide" (5: finished, and it never shows again), so a game closed before its first build
// goes on where it was. A start after the first build shows no guide: the guide belongs to the
// session of the first build, and a player from before the guide, who has built, never sees
// it (nothing is written for them). The guide never takes a press: its group does not block hits.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Transform.h"

namespace engine {
class Text;
}  // namespace engine

class ZuCelebration;

class ZuGuide : public engine::Behaviour {
public:
    static constexpr const char* kKey = "Guide";
    enum Step { TapGround = 0, OpenBuild, RaisePart, TapHeart, UpgradeAnimals, Finished };

    engine::Ref<engine::RectTransform> _pointer;  // put on the target each frame
    engine::Ref<engine::RectTransform> _hand;     // under the pointer; bobs
    engine::Ref<engine::RectTransform> _ring;     // under the pointer; pulses
    engine::Ref<engine::RectTransform> _line;     // the line's pill
    engine::Ref<engine::Text> _txtLine;
    engine::Ref<engine::RectTransform> _btnBuild;    // the main screen's Build button
    engine::Ref<engine::RectTransform> _btnUpgrade;  // the upgrade panel's button
    engine::Ref<engine::Transform> _ground;          // a spot of the park where a tap pays coins
    engine::Ref<ZuCelebration> _celebration;         // the guide waits while it cheers
    float _lineGap = 150;  // pixels between the target and the line's middle

    void Awake() override;
    void Start() override;
    void Update() override;

    // The step the guide is at (Finished once done).
    int step() const { return step_; }
    // Whether the hand and line show now, and what the line says.
    bool showing() const { return showing_; }
    const std::string& line() const { return line_; }

    // Whether the park has been built on: the first part raised (or rising), or a later
    // habitat opened.
    static bool AlreadyBuilt();
    // Gold of the first part the guide asks for (stage 1's next ground level).
    static int FirstPartPrice();

private:
    // Whether step `s` is done (by the player or some other way).
    bool Done(int s) const;
    // Moves past the steps done and saves the progress when it moved.
    void Advance();
    // Where the current step points now, in screen pixels, and its line; false when it shows
    // nothing now (a popup over it, no heart icon up, the hearts short).
    bool Target(glm::vec2& at, std::string& line) const;
    void Show(glm::vec2 at, const std::string& line);
    void Hide();

    int step_ = Finished;
    bool showing_ = false;
    std::string line_;
    glm::vec2 placedAt_{-1e6f};  // the target the line was last placed for
};
