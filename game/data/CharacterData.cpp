/*
 * SaveToString reads only the wrapper, so a change to chaList reaches the text once another method
 * has copied it.
 */
#include "data/CharacterData.h"

#include "data/ZuData.h"

void CharacterData::SetChaData(int idx, int chaidx) {
    owner_.chaList.push_back(CharacterInfo{idx, chaidx});
    owner_._mainInfo.mainInfo = owner_.chaList;
}

void CharacterData::SaveRemoveData(int, int) { owner_._mainInfo.mainInfo = owner_.chaList; }

std::string CharacterData::SaveToString() const { return owner_._mainInfo.SaveToString(); }
