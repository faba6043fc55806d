#pragma once
// The game state store: the player's progress in memory, loaded from the preference store when
// the scene wakes and written back, whole record at a time, the moment anything changes.
// Currency changes that would make a balance negative are refused.
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "data/CharacterData.h"
#include "data/CharacterInfo.h"
#include "data/MainCharacterInfo.h"
#include "data/MainStageInfo.h"
#include "data/MainUpgradeInfo.h"
#include "data/StageData.h"
#include "data/StageInfoData.h"
#include "data/UpgradeData.h"
#include "data/UpgradeInfo.h"
#include "data/UserData.h"
#include "engine/core/DateTime.h"

class ZuData : public MonoSingleton<ZuData> {
public:
    int _lastStage = 0;
    int _gold = 0;
    int _heart = 0;
    int _jewel = 0;
    int _buildLevel = 0;
    int _incubator = -1;
    std::vector<CharacterInfo> chaList;
    MainCharacterInfo _mainInfo;
    CharacterData characterData{*this};
    std::vector<StageInfoData> stageList;
    MainStageInfo _mainStageInfo;
    StageData stageData{*this};
    std::vector<UpgradeInfo> upgradeList;
    MainUpgradeInfo _mainUpgradeInfo;
    UpgradeData upgradeData{*this};
    UserData userData;
    bool _isSoundBg = false;
    bool _isSoundSfx = false;
    static constexpr const char* KEY_DEVICE_ID = "Device";
    static std::string deviceID;
    engine::DateTime lastRecvDailyBonusDateTime;
    engine::DateTime lastRecvOrcaDateTime;
    // Counts the changes saved since the scene woke (balances, levels, animals, copies, the
    // free draw's date): the main screen's cues compare it to the count they last showed, so
    // they look at the state again only when something changed. Not saved.
    unsigned _revision = 0;

    ZuData();
    void Awake() override;

    // Loading steps, run in this order by Awake.
    void GetCharacterData();
    void GetUserData();
    void GetStageData();
    bool GetIsSoundBg();
    bool GetIsSoundSfx();
    void GetInitUpgradeData();
    void LoadLastOrcaDate();
    void LoadLastDailyBonusDate();

    bool SaveGold(int cnt);
    bool SaveHeart(int cnt);
    bool SaveGem(int cnt);
    void SaveUserData();

    // The entry of stage `idx`, or nullptr.
    StageInfoData* GetStageData(int idx);
    // A level of 0 keeps the stage's current level.
    void SaveStageData(int idx, int glevel, int clevel);
    // Coins of one automatic payment of stage `idx`.
    int TotalGetData(int idx);

    void SaveCharacterData(int idx, int chaidx);
    void RemoveCharacterData(int idx, int chaidx);

    // The count entry of kind (idx, chaIdx), or nullptr.
    UpgradeInfo* GetUpgradeData(int idx, int chaIdx);
    void SaveUpgradeData(int idx, int chaidx, int cnt);

    void SaveIsSoundBg();
    void SaveIsSoundSfx();
    void SaveDailyBonusData();
    void SaveOrcaData();
    int GetRoulette();
    void SavePenguin();
    static std::string GetDeviceID();

private:
    // Adds `cnt` to `balance` unless that would make it negative; a sum above the largest
    // 32-bit value stays at that value.
    static bool ChangeBalance(int& balance, int cnt);
    // The stored text of a record key; a text that cannot be parsed is kept aside under
    // key + ".corrupt" and reads as absent.
    template <class Record>
    std::optional<Record> ReadRecord(const char* key);
    engine::DateTime ReadDate(const char* key);
};
