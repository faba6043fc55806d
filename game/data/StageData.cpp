/*
 * Changes the owner's stageList, then copies the whole list into _mainStageInfo, which is what
 * SaveToString writes; putting the text in the store is left to the caller.
 */
#include "data/StageData.h"

#include "data/ZuData.h"

void StageData::SetInitStageData(int idx, int glevel, int clevel) {
    owner_.stageList.push_back(StageInfoData{idx, glevel, clevel});
    owner_._mainStageInfo.mainInfo = owner_.stageList;
}

void StageData::SetStageData(int idx, int glevel, int clevel) {
    if (StageInfoData* s = owner_.GetStageData(idx)) {
        s->glevel = glevel;
        s->clevel = clevel;
    }
    owner_._mainStageInfo.mainInfo = owner_.stageList;
}

std::string StageData::SaveToString() const { return owner_._mainStageInfo.SaveToString(); }
