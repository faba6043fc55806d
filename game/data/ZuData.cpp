/*
 * Holds the player's progress as live fields and lists, fills them from preferences on waking and
 * writes a record back as soon as it changes. Awake has to load first, because the lists start
 * empty. A change to a record runs in one direction: the live field or list, then the helper
 * object that builds the text, then the preference, and last _revision, which tells screens to
 * look again. Screen, sound and spawn singletons are updated only while they exist.
 */
#include "data/ZuData.h"

#include <algorithm>
#include <climits>
#include <variant>

#include "core/IconPool.h"
#include "data/SpecManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/TypeRegistry.h"
#include "engine/prefs/Prefs.h"
#include "mainscreen/ZuUi.h"
#include "sdk/SdkEvents.h"
#include "sdk/analytics/Analytics.h"
#include "sound/SoundManager.h"
#include "world/Actor.h"
#include "world/ActorIcon.h"
#include "world/ZuSpawn.h"

using engine::Debug;
using engine::Prefs;
using sdk::analytics::Analytics;

std::string ZuData::deviceID;

IDLEPARK_REGISTER_COMPONENT(ZuData, engine::Behaviour) {}

ZuData::ZuData() : lastRecvDailyBonusDateTime(engine::Clock::Now()), lastRecvOrcaDateTime(engine::Clock::Now()) {}

void ZuData::Awake() {
    // SDK callbacks are delivered at the start of each frame.
    engine::Engine::Current().Get<sdk::SdkEvents>();
    if (Analytics::IsInitialized()) {
        Analytics::ActivateApp();
    } else {
        Analytics::Initialize([](bool) { Analytics::ActivateApp(); });
    }
    MonoSingleton<ZuData>::Awake();
    // A second copy of the store stops here, so it neither loads nor sets aside any record.
    if (Instance() != this) return;
    GetCharacterData();
    GetUserData();
    GetStageData();
    GetIsSoundBg();
    GetIsSoundSfx();
    GetInitUpgradeData();
    LoadLastOrcaDate();
}

// A missing key and an empty text both read as absent, without a log or a copy. Anything else that
// does not give a Record is logged and copied aside, and the caller then starts from its default.
template <class Record>
std::optional<Record> ZuData::ReadRecord(const char* key) {
    // The backend is asked directly because it keeps the stored type; the variant tells a text
    // from a number.
    const std::optional<engine::PrefsValue> stored = Prefs::Backend().Get(key);
    if (!stored) return std::nullopt;
    std::string text;
    std::string error;
    std::optional<Record> rec;
    if (const std::string* saved = std::get_if<std::string>(&*stored)) {
        if (saved->empty()) return std::nullopt;
        text = *saved;
        rec = Record::FromJson(text, &error);
    } else {
        // A number under a record's key: kept aside as its text, or the next save would
        // overwrite it without a copy.
        text = std::visit([](const auto& v) { return fmt::format("{}", v); }, *stored);
        error = "a number is stored where the record's text belongs";
    }
    if (!rec) {
        std::string aside = std::string(key) + ".corrupt";
        Debug::LogError(fmt::format("Saved \"{}\" cannot be read ({}); kept as \"{}\" and started from the default", key,
                                    error, aside));
        Prefs::SetString(aside, text);
    }
    return rec;
}

engine::DateTime ZuData::ReadDate(const char* key) {
    std::string text = Prefs::GetString(key, "");
    if (!text.empty()) {
        if (auto d = engine::DateTime::Parse(text)) return *d;
        Debug::LogWarning(fmt::format("Saved \"{}\" is not a date ({}); taken as absent", key, text));
    }
    // An absent date counts as exactly one day ago, so a wait of up to 24 hours since it is
    // already over.
    return engine::Clock::Now().AddDays(-1);
}

// Entries are appended without clearing chaList, so this must run once on an empty list; a second
// call would double the animals.
void ZuData::GetCharacterData() {
    if (auto rec = ReadRecord<MainCharacterInfo>("CharacterData")) {
        _mainInfo = *rec;
        for (const CharacterInfo& c : rec->mainInfo) chaList.push_back(c);
    } else {
        _mainInfo = MainCharacterInfo{};
        characterData.SetChaData(0, 0);
    }
}

void ZuData::GetUserData() {
    if (auto rec = ReadRecord<UserData>("UserData")) userData = *rec;
    else userData = UserData{};
    // From here on the underscored fields are the live values; SaveUserData copies them over
    // userData, so a change made to userData alone is lost at the next save.
    _lastStage = userData.lastStage;
    _gold = userData.gold;
    _heart = userData.heart;
    _jewel = userData.jewel;
    _buildLevel = userData.buildLevel;
    _incubator = userData.incubator;
}

void ZuData::GetStageData() {
    if (auto rec = ReadRecord<MainStageInfo>("StageData")) {
        _mainStageInfo = *rec;
        for (const StageInfoData& s : rec->mainInfo) stageList.push_back(s);
        // Every reader expects the eight stages; a short list gets the missing ones unbuilt.
        if (stageList.size() < 8) {
            Debug::LogWarning(fmt::format("Saved \"StageData\" has {} stages; the missing ones start unbuilt", stageList.size()));
            // Counting from the list size gives the added entries the next numbers: five saved
            // stages get 5, 6 and 7.
            for (int i = int(stageList.size()); i < 8; ++i) stageData.SetInitStageData(i, 0, 1);
        }
    } else {
        _mainStageInfo = MainStageInfo{};
        for (int i = 0; i < 8; ++i) stageData.SetInitStageData(i, i == 0 ? 1 : 0, 1);
    }
}

bool ZuData::GetIsSoundBg() {
    _isSoundBg = Prefs::GetBool("SoundBG", true);
    return _isSoundBg;
}

bool ZuData::GetIsSoundSfx() {
    _isSoundSfx = Prefs::GetBool("SoundSfx", true);
    return _isSoundSfx;
}

void ZuData::GetInitUpgradeData() {
    if (auto rec = ReadRecord<MainUpgradeInfo>("UpgradeData")) {
        _mainUpgradeInfo = *rec;
        for (const UpgradeInfo& u : rec->mainInfo) upgradeList.push_back(u);
    } else {
        _mainUpgradeInfo = MainUpgradeInfo{};
    }
}

void ZuData::LoadLastOrcaDate() { lastRecvOrcaDateTime = ReadDate("LastOrca"); }
void ZuData::LoadLastDailyBonusDate() { lastRecvDailyBonusDateTime = ReadDate("LastDailyBonus"); }

// Currencies ---------------------------------------------------------------------------------

bool ZuData::ChangeBalance(int& balance, int cnt) {
    // Compared in 64 bits because negating the smallest int would overflow. With a balance of 50,
    // -50 passes and leaves 0, while -60 is refused and leaves the 50 untouched.
    if (cnt < 0 && std::int64_t(balance) < -std::int64_t(cnt)) return false;
    std::int64_t sum = std::int64_t(balance) + cnt;
    balance = int(std::min<std::int64_t>(sum, INT_MAX));
    return true;
}

// A positive cnt earns and a negative one spends. The caller must check the result before handing
// over what was bought: on false the balance, the screen and the saved record are unchanged.
bool ZuData::SaveGold(int cnt) {
    if (!ChangeBalance(_gold, cnt)) return false;
    if (ZuUi* ui = ZuUi::Instance()) ui->UpdateGold(_gold);
    SaveUserData();
    return true;
}

bool ZuData::SaveHeart(int cnt) {
    if (!ChangeBalance(_heart, cnt)) return false;
    if (ZuUi* ui = ZuUi::Instance()) ui->UpdateHeart(_heart);
    SaveUserData();
    return true;
}

bool ZuData::SaveGem(int cnt) {
    if (!ChangeBalance(_jewel, cnt)) return false;
    if (ZuUi* ui = ZuUi::Instance()) ui->UpdateGem(_jewel);
    SaveUserData();
    return true;
}

void ZuData::SaveUserData() {
    userData.SetData(_lastStage, _gold, _heart, _jewel, _buildLevel, _incubator);
    Prefs::SetString("UserData", userData.SaveToString());
    ++_revision;
}

// Stages ---------------------------------------------------------------------------------------

StageInfoData* ZuData::GetStageData(int idx) {
    // The result points into stageList, so it must not be kept across a call that adds entries.
    for (StageInfoData& s : stageList)
        if (s.idx == idx) return &s;
    return nullptr;
}

void ZuData::SaveStageData(int idx, int glevel, int clevel) {
    // The current levels are looked up by position, which relies on entry i being stage i. For a
    // stage at 3 and 4, arguments 0 and 5 store 3 and 5.
    if (idx >= 0 && idx < int(_mainStageInfo.mainInfo.size())) {
        const StageInfoData& stored = _mainStageInfo.mainInfo[size_t(idx)];
        if (glevel == 0) glevel = stored.glevel;
        if (clevel == 0) clevel = stored.clevel;
    }
    // Never store a level the next start could not read back.
    glevel = std::clamp(glevel, 0, StageInfoData::kMaxLevel);
    clevel = std::clamp(clevel, 0, StageInfoData::kMaxLevel);
    stageData.SetStageData(idx, glevel, clevel);
    Prefs::SetString("StageData", stageData.SaveToString());
    ++_revision;
}

int ZuData::TotalGetData(int idx) {
    auto g = SpecManager::GetGroundSpec(idx + 1);
    const StageInfoData* s = GetStageData(idx);
    if (!g || !s) {
        Debug::LogError(fmt::format("TotalGetData: no ground row or stage entry for stage {}", idx));
        return 0;
    }
    // With CGet 10, GGet 5, clevel 2 and glevel 3, base is 2 * 10 * 0.5 + 10 = 20, bonus is (5 +
    // 30) / 100 + 1 = 1.35, and the payment is 27. Rounding happens twice, so merging the steps
    // could change some payments.
    int base = engine::Mathf::RoundToInt(float(s->clevel * g->CGet) * 0.5f + float(g->CGet));
    float bonus = float(g->GGet + s->glevel * 10) / 100.0f + 1.0f;
    return engine::Mathf::RoundToInt(bonus * float(base));
}

// Animals ----------------------------------------------------------------------------------------

void ZuData::SaveCharacterData(int idx, int chaidx) {
    characterData.SetChaData(idx, chaidx);
    Prefs::SetString("CharacterData", characterData.SaveToString());
    ++_revision;
}

void ZuData::RemoveCharacterData(int idx, int chaidx) {
    auto owned = std::find_if(chaList.begin(), chaList.end(),
                              [&](const CharacterInfo& c) { return c.idx == idx && c.chaIdx == chaidx; });
    if (owned != chaList.end()) {
        if (ZuSpawn* spawn = ZuSpawn::Instance()) {
            auto& live = spawn->_chaList;
            auto actor = std::find_if(live.begin(), live.end(), [&](const engine::Ref<Actor>& a) {
                return a && a->_idx == idx && a->_chaidx == chaidx;
            });
            if (actor != live.end()) {
                // The plain pointer is taken first because erase invalidates the iterator it comes
                // from.
                Actor* a = actor->Get();
                live.erase(actor);
                if (a->_actorIcon) IconPool::Instance()->ReturnObject(a->_actorIcon.Get());
                engine::Destroy(a->gameObject());
            }
        }
        chaList.erase(owned);
    }
    characterData.SaveRemoveData(idx, chaidx);
    Prefs::SetString("CharacterData", characterData.SaveToString());
    ++_revision;
}

// Counts -------------------------------------------------------------------------------------------

UpgradeInfo* ZuData::GetUpgradeData(int idx, int chaIdx) {
    for (UpgradeInfo& u : upgradeList)
        if (u.rno == idx && u.chaIdx == chaIdx) return &u;
    return nullptr;
}

void ZuData::SaveUpgradeData(int idx, int chaidx, int cnt) {
    if (UpgradeInfo* u = GetUpgradeData(idx, chaidx)) {
        // cnt is a difference, not a new total: 3 copies and -1 leave 2. The edit bypasses
        // upgradeData, so the wrapper must be refreshed before the text is built.
        u->cnt += cnt;
        upgradeData.SetUpdateData();
    } else {
        upgradeData.SetChaData(idx, chaidx, cnt);
    }
    std::string text = upgradeData.SaveToString();
    Debug::Log(text);
    Prefs::SetString("UpgradeData", text);
    ++_revision;
}

// Switches, dates, flags ---------------------------------------------------------------------------

void ZuData::SaveIsSoundBg() {
    // The caller sets _isSoundBg first; this stores it and applies it. Without a sound manager the
    // choice is still saved.
    Prefs::SetBool("SoundBG", _isSoundBg);
    if (Qo::SoundManager* s = Qo::SoundManager::Instance()) s->SetBGMVolume(_isSoundBg ? 1.0f : 0.0f);
}

void ZuData::SaveIsSoundSfx() {
    Prefs::SetBool("SoundSfx", _isSoundSfx);
    if (Qo::SoundManager* s = Qo::SoundManager::Instance()) s->SetSfxVolume(_isSoundSfx ? 1.0f : 0.0f);
}

void ZuData::SaveDailyBonusData() {
    lastRecvDailyBonusDateTime = engine::Clock::Now();
    Prefs::SetString("LastDailyBonus", lastRecvDailyBonusDateTime.ToString());
    ++_revision;
}

void ZuData::SaveOrcaData() {
    lastRecvOrcaDateTime = engine::Clock::Now();
    Prefs::SetString("LastOrca", lastRecvOrcaDateTime.ToString());
}

// Reads 0 until SavePenguin stores 1 under the same key; both must keep the key's spelling, or an
// existing save would lose the flag.
int ZuData::GetRoulette() { return Prefs::GetInt("Roulatte", 0); }
void ZuData::SavePenguin() { Prefs::SetInt("Roulatte", 1); }

// The id is looked up in memory, then in preferences, then taken from the device. Saving it on
// first use keeps it the same in later runs even if the device would report another.
std::string ZuData::GetDeviceID() {
    if (deviceID.empty()) deviceID = Prefs::GetString(KEY_DEVICE_ID, "");
    if (deviceID.empty()) {
        deviceID = engine::Device::UniqueIdentifier();
        Prefs::SetString(KEY_DEVICE_ID, deviceID);
    }
    return deviceID;
}
