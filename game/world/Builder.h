#pragma once
// One habitat's builder: its building parts, raised one by one in array order as the ground
// level grows, the walk points of the animals that live there, and the build effect.
//
//   {"type": "Builder", "_idx": 0, "_level": 0, "_timer": 1,
//    "_objUpGrade": ["@Park/Habitats/Stage1/Build/Part1", ...],
//    "_pos": ["@Park/Habitats/Stage1/WalkPoints/P0", ...],
//    "_effect": "@Park/Habitats/Stage1/BuildEffect",
//    "_lockLook": "@Park/Habitats/Stage1/Locked", "_siteLook": "@Park/Habitats/Stage1/Site",
//    "_openLook": ["@Park/Habitats/Stage1/Props"], "_builtLook": ["@Park/Habitats/Stage1/Showcase"]}
//
// The four looks are optional: `_lockLook` stands while the habitat is locked (above the
// store's newest stage), `_siteLook` while it is the newest and not all parts stand,
// `_openLook` once it is open, and `_builtLook` once it is open and its first part stands
// (the showcase animal, whose gauge pays the habitat's income: it wakes with the first part
// built, not when the habitat unlocks). ShowLook() switches them; ZuBuild calls it at start
// and after every build.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Builder : public engine::Behaviour {
public:
    int _idx = 0;       // stage index
    int _level = 1;     // parts raised so far; the stage's glevel once start-up has set it
    float _timer = 1;   // seconds before a raised part starts to rise
    std::vector<engine::Ref<engine::GameObject>> _objUpGrade;  // the building parts, in raising order
    std::vector<engine::Ref<engine::Transform>> _pos;          // the walk points
    engine::Ref<engine::GameObject> _effect;                   // a particle system among its children
    engine::Ref<engine::GameObject> _lockLook;
    engine::Ref<engine::GameObject> _siteLook;
    std::vector<engine::Ref<engine::GameObject>> _openLook;
    std::vector<engine::Ref<engine::GameObject>> _builtLook;

    // Seconds a raised part takes to rise once its delay is over.
    static constexpr float kRiseSeconds = 0.8f;
    // How far below its place a raised part starts.
    static constexpr float kRiseDepth = 7.0f;

    void Init() {}
    // Raises the next part (with the camera on this habitat, the current popup closed, the build
    // effect and the rising animation, the level saved when it has risen) or, when all parts
    // stand, only adds a ground level. Ignored while another build animation runs.
    void SetUpgrade();
    // Switches the looks for the stage's state in the store.
    void ShowLook();

    int PartCount() const { return int(_objUpGrade.size()); }

private:
    void RaisePart(engine::GameObject& part);
    void FinishRaise();
    // The saved ground level changed the stage's income: the main screen's upgrade panel and
    // the showcase gauge show the new amount.
    void ShowIncome() const;
};
