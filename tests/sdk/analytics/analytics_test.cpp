// The analytics stand-in: completion on a later frame, events in a local table.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "sdk/analytics/Analytics.h"

namespace sdk::analytics {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// Analytics keeps its state in static members, so each test resets it on both sides and gets a
// fake clock and an empty directory of its own.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Analytics::ResetForTesting();
        // The last part is in microseconds: 250000 shows up as .250 in the time stamps below. The
        // clock stands still until a test advances it.
        clock_ = std::make_shared<engine::FakeClock>(*engine::DateTime::FromParts(2024, 12, 17, 18, 45, 3, 250000));
        engine::Clock::SetSource(clock_);
        std::string pattern = (fs::temp_directory_path() / "idlepark-analytics-XXXXXX").string();
        // mkdtemp replaces the six X characters in the string's own buffer, so the pattern has to
        // be writable and dir_ can be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Reset before the directory is removed, so that no database inside it is still in use.
        Analytics::ResetForTesting();
        engine::Clock::SetSource(nullptr);
        fs::remove_all(dir_);
    }

    std::shared_ptr<engine::FakeClock> clock_;
    fs::path dir_;
};

TEST_F(AnalyticsTest, InitializeCompletesOnTheNextDelivery) {
    std::vector<std::string> calls;
    // The lambdas hold calls by reference and run only in DeliverPending, so the list has to
    // outlive the deliveries.
    Analytics::Initialize([&](bool ok) {
        calls.push_back(ok ? "first ok" : "first failed");
        // Queued from inside a delivery: waits for the next one, and is not synchronous
        // even though initialisation has completed.
        Analytics::Initialize([&](bool ok2) { calls.push_back(ok2 ? "nested ok" : "nested failed"); });
    });
    EXPECT_FALSE(Analytics::IsInitialized());
    EXPECT_TRUE(calls.empty()) << "never inside Initialize";

    Analytics::DeliverPending();
    EXPECT_TRUE(Analytics::IsInitialized());
    EXPECT_EQ(calls, (std::vector<std::string>{"first ok"}));

    Analytics::DeliverPending();
    EXPECT_EQ(calls, (std::vector<std::string>{"first ok", "nested ok"}));
    // Nothing is left in the queue: each completion runs once.
    Analytics::DeliverPending();
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AnalyticsTest, FailedInitializationReportsFalseAndCanBeRetried) {
    Analytics::SetInitializeSucceedsForTesting(false);
    // Starts as the opposite of what is expected, so the check also proves that the callback ran.
    // The retry then has to turn it from false to true.
    bool result = true;
    Analytics::Initialize([&](bool ok) { result = ok; });
    Analytics::DeliverPending();
    EXPECT_FALSE(result);
    EXPECT_FALSE(Analytics::IsInitialized());

    Analytics::SetInitializeSucceedsForTesting(true);
    Analytics::Initialize([&](bool ok) { result = ok; });
    Analytics::DeliverPending();
    EXPECT_TRUE(result);
    EXPECT_TRUE(Analytics::IsInitialized());
}

TEST_F(AnalyticsTest, ActivationBeforeInitializationIsDroppedWithAWarning) {
    LogCapture log;
    Analytics::ActivateApp();
    // The event is lost, not held back until initialisation completes.
    EXPECT_TRUE(Analytics::Events().empty());
    EXPECT_EQ(log.CountContaining(LogLevel::Warning, "app_activate"), 1);
}

TEST_F(AnalyticsTest, EventsGoToTheTableInTheDataDirectory) {
    const fs::path file = dir_ / Analytics::kFileName;
    ASSERT_TRUE(Analytics::SetDatabasePath(file));
    // The game's start-up: initialise, then report activation from the completion.
    Analytics::Initialize([](bool) { Analytics::ActivateApp(); });
    // The completion logs the activation from inside this delivery, which works because the SDK
    // already counts as initialised when it calls back.
    Analytics::DeliverPending();
    clock_->Advance(2.0);
    // The name holds a quote and an SQL statement. It has to come back unchanged as data with the
    // table intact, and the parameters have to keep the order given here.
    Analytics::LogEvent("shop_open", {{"tab", "box"}, {"name", "'); DROP TABLE analytics_events; --"}});

    // Read the file as another program would.
    Analytics::SetDatabasePath({});
    sqlite3* db = nullptr;
    // Opening read-only cannot create the file, so success proves that the events reached the
    // disk.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, time_utc, name, params FROM analytics_events ORDER BY id", -1,
                                 &stmt, nullptr),
              SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < 4; ++c) {
            if (c) row += " | ";
            // SQLite converts the integer id to text here. A NULL column would give a null
            // pointer, so all four columns have to hold a value.
            row += reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        }
        rows.push_back(row);
    }
    // Before the close, because sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1 | 2024-12-17T18:45:03.250Z | app_activate | {}",
                        R"(2 | 2024-12-17T18:45:05.250Z | shop_open | {"tab":"box","name":"'); DROP TABLE analytics_events; --"})",
                    }));

    // Reopening appends after what is there.
    ASSERT_TRUE(Analytics::SetDatabasePath(file));
    // No second Initialize is needed: changing the path leaves the SDK initialised. The new row
    // continues the numbering of the file and gets id 3.
    Analytics::ActivateApp();
    const std::vector<Analytics::Event> events = Analytics::Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].id, 3);
    EXPECT_EQ(events[2].name, "app_activate");
}

TEST_F(AnalyticsTest, WithoutAFileEventsStayInMemory) {
    Analytics::Initialize();
    Analytics::DeliverPending();
    Analytics::ActivateApp();
    const std::vector<Analytics::Event> events = Analytics::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "app_activate");
    EXPECT_EQ(events[0].timeUtc, "2024-12-17T18:45:03.250Z");
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(AnalyticsTest, UnusableFileKeepsEventsInMemory) {
    LogCapture log;
    std::ofstream(dir_ / "file") << "x";
    // "file" is a regular file, so nothing can be opened beneath it, whatever rights the user
    // running the test has.
    EXPECT_FALSE(Analytics::SetDatabasePath(dir_ / "file" / Analytics::kFileName));
    EXPECT_EQ(log.CountContaining(LogLevel::Error, (dir_ / "file").string()), 1);
    Analytics::Initialize();
    Analytics::DeliverPending();
    Analytics::ActivateApp();
    // After the failed open the SDK goes on as if no path had been set.
    EXPECT_EQ(Analytics::Events().size(), 1u);
}

}  // namespace
}  // namespace sdk::analytics
