/*
 * Brings the builders in line with the saved progress at start. Init first clamps the newest
 * stage, then works through the open stages, and last calls ShowLook on each builder, locked
 * stages included.
 */
#include "world/ZuBuild.h"

#include <algorithm>

#include "data/StageInfoData.h"
#include "data/ZuData.h"
#include "engine/core/TypeRegistry.h"

IDLEPARK_REGISTER_COMPONENT(ZuBuild, engine::Behaviour) { t.Field("_builder", &ZuBuild::_builder); }

int ZuBuild::ClampLastStage() {
    ZuData* data = ZuData::Instance();
    if (data->_lastStage > 7) {
        data->_lastStage = 7;
        data->SaveUserData();
    }
    return data->_lastStage;
}

Builder* ZuBuild::GetBuilder(int s) const {
    if (s < 0 || s >= int(_builder.size())) return nullptr;
    return _builder[size_t(s)].Get();
}

void ZuBuild::Init() {
    const int last = ClampLastStage();
    ZuData* data = ZuData::Instance();
    for (int s = 0; s <= last && s < int(_builder.size()); ++s) {
        Builder* b = _builder[size_t(s)].Get();
        const StageInfoData* stage = data->GetStageData(s);
        if (!b || !stage) continue;
        const int glevel = stage->glevel;
        // Stages before the newest count as finished: all their parts go on, whatever their
        // glevel.
        if (s < last) {
            for (const auto& part : b->_objUpGrade)
                if (part) part->SetActive(true);
            b->_level = glevel;
        } else {
            // glevel may exceed the parts: 5 with 3 parts shows 3, yet _level becomes 5. At 0 no
            // part is switched on and _level keeps its set-up value.
            const int shown = std::clamp(glevel, 0, b->PartCount());
            for (int p = 0; p < shown; ++p)
                if (b->_objUpGrade[size_t(p)]) b->_objUpGrade[size_t(p)]->SetActive(true);
            if (glevel > 0) b->_level = glevel;
        }
    }
    for (const auto& b : _builder)
        if (b) b->ShowLook();
}
