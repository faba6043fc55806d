// The ad configuration: reading the asset, choosing the unit group, building requests.
#include <gtest/gtest.h>

#include <fstream>

#include "ads/ADInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/support/TempDirectory.h"

namespace {

// Checks the ad configuration from text to use: Parse turns JSON into an ADInfo or an error that
// names the bad field, Init picks the unit group that the getters and ad requests then draw on,
// and Instance keeps one configuration loaded from the asset root. Most tests work on their own
// ADInfo objects. The asset root and the kept instance are shared by the whole process, so the
// last test unloads before it starts and after it ends.
TEST(ADInfoParse, TheShippedConfigurationReads) {
    engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    std::optional<std::string> text = engine::Resources::LoadText("ADInfo");
    ASSERT_TRUE(text);
    ADInfo::ParseResult parsed = ADInfo::Parse(*text);
    ASSERT_TRUE(parsed) << parsed.error;
    // The getters for unit ids answer from the group that Init chooses, so they would come back
    // empty without this call.
    parsed.info->Init();
    EXPECT_FALSE(parsed.info->GetAppID().empty());
    EXPECT_FALSE(parsed.info->GetRewardID().empty());
    EXPECT_EQ(parsed.info->GetLoadWaitingLimitTime(), 8.0f);
}

TEST(ADInfoParse, MissingFieldsKeepTheirDefaults) {
    // Only the app id and one rewarded list are given. The unit group is itself incomplete, so
    // defaults must also hold inside a nested object.
    ADInfo::ParseResult parsed = ADInfo::Parse(R"({"_androidAppId": "app", "_androidAdUnit": {"_rewardedAdIds": ["r1"]}})");
    ASSERT_TRUE(parsed) << parsed.error;
    EXPECT_EQ(parsed.info->_loadWaitingLimitTime, 8.0f);
    EXPECT_FALSE(parsed.info->_useTestAD);
    EXPECT_EQ(parsed.info->_androidAdUnit._bannerId, "");
    EXPECT_EQ(parsed.info->_simulator, sdk::ads::SimulatorSettings{});
}

TEST(ADInfoParse, BadConfigurationsNameTheField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each error is matched as a substring, so the parser may add detail around it. Nested fields
    // are named by their full path, and list entries by an index from zero: in ["a", 2] the number
    // is entry [1]. Field names are case-sensitive, which makes _bannerID unknown where _bannerId
    // is right. The value 1e300 is valid JSON and fits a double, but not the float that holds the
    // limit.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"_androidAppId\": ", "not valid JSON"},
        {"[]", "must be a JSON object"},
        {R"({"_androidAppId": 7})", "_androidAppId must be a string"},
        {R"({"_androidAdUnit": []})", "_androidAdUnit must be an object"},
        {R"({"_testAdUnit": {"_rewardedAdIds": "r1"}})", "_testAdUnit._rewardedAdIds must be a list of strings"},
        {R"({"_testAdUnit": {"_interstitialIds": ["a", 2]}})", "_testAdUnit._interstitialIds[1] must be a string"},
        {R"({"_iOSAdUnit": {"_bannerID": "b"}})", "unknown field _iOSAdUnit._bannerID"},
        {R"({"_loadWaitingLimitTime": -1})", "_loadWaitingLimitTime must be a number of seconds"},
        {R"({"_loadWaitingLimitTime": 1e300})", "_loadWaitingLimitTime must be a number of seconds"},
        {R"({"_loadWaitingLimitTime": "8"})", "_loadWaitingLimitTime must be a number of seconds"},
        {R"({"_useTestAD": 1})", "_useTestAD must be true or false"},
        {R"({"_appId": "x"})", "unknown field _appId"},
        {R"({"simulator": {"fill": 3}})", "simulator: fill is a chance"},
    };
    for (const Case& c : cases) {
        ADInfo::ParseResult parsed = ADInfo::Parse(c.text);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << ": " << parsed.error;
    }
}

TEST(ADInfoGroups, TestModeAndDeviceIdChooseTheGroupAndTheRequests) {
    struct Case {
        bool useTest;
        const char* device;
        const char* banner;  // the chosen group's banner id
        std::vector<std::string> testDevices;
    };
    // The test group is used only in test mode with no device id. Once a device is named, the live
    // units are used and the device is listed in the request instead, as in the last row. Outside
    // test mode a device id has no effect: the second row gives the same result as the first.
    const Case cases[] = {
        {false, "", "live-banner", {}},
        {false, "device-1", "live-banner", {}},
        {true, "", "test-banner", {}},
        {true, "device-1", "live-banner", {"device-1"}},
    };
    for (const Case& c : cases) {
        ADInfo info;
        info._androidAppId = "app";
        info._androidAdUnit = {"live-banner", {"live-i"}, {"live-r"}};
        info._testAdUnit = {"test-banner", {"test-i"}, {"test-r"}};
        info._useTestAD = c.useTest;
        info._testDeviceID = c.device;
        info.Init();
        const std::string label = std::string(c.useTest ? "test mode, device \"" : "live, device \"") + c.device + "\"";
        EXPECT_EQ(info.GetAppID(), "app") << label;
        EXPECT_EQ(info.GetBannerID(), c.banner) << label;
        // Builds the expected rewarded id from the banner id: "live-banner" gives "live" and so
        // "live-r", while "test-banner" gives "test-r". This shows that both ids come from the
        // same group.
        EXPECT_EQ(info.GetRewardID().front(), std::string(c.banner).substr(0, 4) + "-r") << label;
        EXPECT_EQ(info.CreateAdRequest().testDevices(), c.testDevices) << label;
        EXPECT_EQ(info.CreateAdRequest(false).testDevices(), c.testDevices) << label << ": the flag changes nothing";
    }
}

// Filling in a group is not enough: until Init runs, even the app id getter answers with an empty
// value.
TEST(ADInfoGroups, BeforeInitNothingIsChosen) {
    ADInfo info;
    info._androidAdUnit = {"live-banner", {"live-i"}, {"live-r"}};
    EXPECT_EQ(info.GetBannerID(), "");
    EXPECT_TRUE(info.GetInterstitialID().empty());
    EXPECT_TRUE(info.GetRewardID().empty());
    EXPECT_EQ(info.GetAppID(), "");
}

TEST(ADInfoInstance, LoadsFromTheAssetRootAndLogsAMissingOneOnce) {
    testsupport::TempDirectory dir;
    engine::LogCapture log;
    ADInfo::Unload();
    engine::Resources::SetRoot(dir.path());
    EXPECT_EQ(ADInfo::Instance(), nullptr);
    EXPECT_EQ(ADInfo::Instance(), nullptr);
    // Two lookups failed but only one error was logged, so callers may ask repeatedly without
    // flooding the log.
    EXPECT_EQ(log.CountContaining(engine::LogLevel::Error, "ADInfo"), 1);

    // The temporary stream closes at the end of this statement, so the file is complete before
    // Instance() reads it.
    std::ofstream(dir / "ADInfo.json") << R"({"_androidAppId": "from-file"})";
    // Unloading makes the next lookup start afresh, with nothing carried over from the earlier
    // miss.
    ADInfo::Unload();
    ASSERT_NE(ADInfo::Instance(), nullptr);
    EXPECT_EQ(ADInfo::Instance()->_androidAppId, "from-file");
    EXPECT_EQ(ADInfo::Instance(), ADInfo::Instance()) << "kept";

    engine::Resources::SetRoot(IDLEPARK_TEST_ASSETS);
    // There is no Unload before this call: changing the asset root must by itself be enough to
    // replace the kept configuration.
    ASSERT_NE(ADInfo::Instance(), nullptr);
    EXPECT_NE(ADInfo::Instance()->_androidAppId, "from-file") << "another asset root, another configuration";
    ADInfo::Unload();
}

}  // namespace
