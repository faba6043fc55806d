/*
 * Loads the ad configuration from JSON and hands out one shared ADInfo. Instance() asks for the
 * asset by name, and the loader registered at start-up reads the text, has Parse check it field by
 * field and stores the result in Cache(), which owns the objects. H() only refers to the one last
 * handed out, together with the asset root it came from. Init() has to run before the unit ids are
 * read, because it points _targetAdGroup at the group in use.
 */
#include "ads/ADInfo.h"

#include <filesystem>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"
#include "text/Util.h"

namespace {

constexpr const char* kResource = "ADInfo";

// The loaded assets by asset root and path; a failed load is kept as null so its error is
// logged once.
std::map<std::string, std::unique_ptr<ADInfo>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<ADInfo>, std::less<>> cache;
    return cache;
}

struct Held {
    engine::Ref<ADInfo> info;
    std::filesystem::path root;  // the asset root it came from
};

Held& H() {
    static Held held;
    return held;
}

ADInfo* LoadFromResources(std::string_view path) {
    auto& cache = Cache();
    // The root is part of the key, so the same path under another asset root is a separate entry,
    // and going back to an earlier root finds its object again.
    const std::string key = engine::Resources::Root().string() + "\n" + std::string(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    // The empty entry is made before the load, so both early returns leave a null behind for the
    // lookup above to find. The reference stays valid because map nodes do not move.
    std::unique_ptr<ADInfo>& slot = cache[key];
    std::optional<std::string> text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Debug::LogErrorFormat("ADInfo: the ad configuration \"{}\" is missing; no ad will load", path);
        return nullptr;
    }
    ADInfo::ParseResult parsed = ADInfo::Parse(*text);
    if (!parsed) {
        engine::Debug::LogErrorFormat("ADInfo: {} cannot be used: {}; no ad will load", path, parsed.error);
        return nullptr;
    }
    slot = std::move(parsed.info);
    return slot.get();
}

[[maybe_unused]] const bool g_registered = [] {
    engine::AssetTypes::Register(typeid(ADInfo), [](std::string_view path) -> engine::Object* { return LoadFromResources(path); });
    return true;
}();

struct FieldError {
    std::string text;
};

std::string String(const nlohmann::json& v, const std::string& field) {
    if (!v.is_string()) throw FieldError{field + " must be a string"};
    return v.get<std::string>();
}

std::vector<std::string> Strings(const nlohmann::json& v, const std::string& field) {
    if (!v.is_array()) throw FieldError{field + " must be a list of strings"};
    std::vector<std::string> out;
    // The index goes into the field name: a number as second interstitial id of the live group
    // gives "_androidAdUnit._interstitialIds[1] must be a string".
    for (size_t i = 0; i < v.size(); ++i) out.push_back(String(v[i], fmt::format("{}[{}]", field, i)));
    return out;
}

ADInfo::ADIDGroup Group(const nlohmann::json& v, const std::string& field) {
    if (!v.is_object()) throw FieldError{field + " must be an object"};
    ADInfo::ADIDGroup group;
    for (const auto& [name, value] : v.items()) {
        const std::string path = field + "." + name;
        if (name == "_bannerId") group._bannerId = String(value, path);
        else if (name == "_interstitialIds") group._interstitialIds = Strings(value, path);
        else if (name == "_rewardedAdIds") group._rewardedAdIds = Strings(value, path);
        else throw FieldError{fmt::format("unknown field {} (a group has _bannerId, _interstitialIds, _rewardedAdIds)", path)};
    }
    return group;
}

}  // namespace

ADInfo* ADInfo::Instance() {
    Held& held = H();
    // After a failed load the reference stays empty, so every call comes in here again and gets
    // the null kept in the cache, until Unload() or a new root allows another attempt.
    if (!held.info || held.root != engine::Resources::Root()) {
        held.info = Util::LoadAsset<ADInfo>(kResource);
        held.root = engine::Resources::Root();
    }
    return held.info.Get();
}

void ADInfo::Unload() {
    // The reference is dropped before the objects are destroyed. A raw pointer taken from
    // Instance() earlier dangles after this.
    H() = Held{};
    Cache().clear();
}

void ADInfo::Init() {
    _appId = _androidAppId;
    // The pointer leads into this object, so a copy would still point at the original's group
    // until its own Init. With test mode on and _testDeviceID "" the test units are chosen; with
    // an id set, or test mode off, the live ones.
    _targetAdGroup = _useTestAD && _testDeviceID.empty() ? &_testAdUnit : &_androidAdUnit;
}

std::string ADInfo::GetBannerID() const { return _targetAdGroup ? _targetAdGroup->_bannerId : std::string(); }

const std::vector<std::string>& ADInfo::GetInterstitialID() const {
    // Static because the caller gets a reference, which must outlive the call.
    static const std::vector<std::string> none;
    return _targetAdGroup ? _targetAdGroup->_interstitialIds : none;
}

const std::vector<std::string>& ADInfo::GetRewardID() const {
    static const std::vector<std::string> none;
    return _targetAdGroup ? _targetAdGroup->_rewardedAdIds : none;
}

sdk::ads::AdRequest ADInfo::CreateAdRequest(bool /*isRewardRequest*/) const {
    sdk::ads::AdRequest::Builder builder;
    if (_useTestAD && !_testDeviceID.empty()) builder.AddTestDevice(_testDeviceID);
    return builder.Build();
}

ADInfo::ParseResult ADInfo::Parse(std::string_view text) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return {nullptr, "not valid JSON"};
    if (!doc.is_object()) return {nullptr, "the configuration must be a JSON object"};
    auto info = std::make_unique<ADInfo>();
    try {
        for (const auto& [name, value] : doc.items()) {
            if (name == "_androidAppId") info->_androidAppId = String(value, name);
            else if (name == "_iosAppId") info->_iosAppId = String(value, name);
            else if (name == "_androidAdUnit") info->_androidAdUnit = Group(value, name);
            else if (name == "_iOSAdUnit") info->_iOSAdUnit = Group(value, name);
            else if (name == "_testAdUnit") info->_testAdUnit = Group(value, name);
            else if (name == "_loadWaitingLimitTime") {
                // Anything but a number becomes -1 and fails the range check, so 8 is accepted
                // while "8" and -2 are refused. The upper bound keeps the cast in range: 1e39 fits
                // a double but not a float.
                const double seconds = value.is_number() ? value.get<double>() : -1;
                if (!(seconds >= 0 && seconds <= std::numeric_limits<float>::max()))
                    throw FieldError{"_loadWaitingLimitTime must be a number of seconds, 0 or more"};
                info->_loadWaitingLimitTime = float(seconds);
            } else if (name == "_useTestAD") {
                if (!value.is_boolean()) throw FieldError{"_useTestAD must be true or false"};
                info->_useTestAD = value.get<bool>();
            } else if (name == "_testDeviceID") info->_testDeviceID = String(value, name);
            else if (name == "simulator") {
                sdk::ads::SettingsParse sim = sdk::ads::ParseSimulatorJson(value);
                if (!sim) throw FieldError{"simulator: " + sim.error};
                info->_simulator = *sim.settings;
            } else {
                // A misspelt name is reported here instead of leaving its field silently at the
                // default.
                throw FieldError{fmt::format("unknown field {}", name)};
            }
        }
    } catch (const FieldError& e) {
        return {nullptr, e.text};
    }
    return {std::move(info), {}};
}
