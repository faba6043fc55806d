#pragma once
// The habitats' builders, one per stage (index = stage index). At start it shows the parts
// already raised; `_isBuild` makes sure only one build animation runs at a time.
#include <vector>

#include "core/MonoSingleton.h"
#include "engine/core/Object.h"
#include "world/Builder.h"

class ZuBuild : public MonoSingleton<ZuBuild> {
public:
    std::vector<engine::Ref<Builder>> _builder;
    bool _isBuild = false;  // a build animation runs

    void Start() override { Init(); }
    // Clamps the store's newest stage to 7 (saved), then switches on the parts of every open
    // stage up to its ground level and sets the builders' levels; locked stages keep their
    // set-up state apart from their looks.
    void Init();

    // Builder s, or nullptr.
    Builder* GetBuilder(int s) const;
    // The store's newest stage clamped to 7; the clamped value is saved when it changed.
    static int ClampLastStage();
};
