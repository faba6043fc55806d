/*
 * Keeps the wrapper's mainInfo a copy of upgradeList, since SaveToString writes the wrapper; a
 * count changed in place needs SetUpdateData first.
 */
#include "data/UpgradeData.h"

#include "data/ZuData.h"

void UpgradeData::SetChaData(int idx, int chaidx, int cnt) {
    owner_.upgradeList.push_back(UpgradeInfo{idx, chaidx, cnt});
    owner_._mainUpgradeInfo.mainInfo = owner_.upgradeList;
}

void UpgradeData::SetUpdateData() { owner_._mainUpgradeInfo.mainInfo = owner_.upgradeList; }

std::string UpgradeData::SaveToString() const { return owner_._mainUpgradeInfo.SaveToString(); }
