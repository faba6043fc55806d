// Kill -9 in the middle of writes: the store must reopen cleanly (no recovery) and hold
// exactly the writes that had returned, or one more (killed after the commit, before the
// report), never a torn record.
//
// The child alternates two writes, each its own transaction: the counter c under
// "counter", then a record text carrying c under "record". After write number j the
// file holds c = ceil(j/2) and a record of floor(j/2), so j = c + record, and the child
// reports j through a pipe each time a write returns. Every eighth write is followed by a
// backup of the store (StoreBackups), so kills land inside backup writes too: every backup
// left must open cleanly and hold an intact record.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreBackups.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Stored {
    int counter = 0;
    int record = 0;
};

// A record-sized text whose two copies of n let a torn write show.
std::string RecordText(int n) {
    return fmt::format(R"({{"lastStage":3,"buildLevel":{0},"gold":{1},"heart":7,"jewel":2,"check":{0}}})", n,
                       n * 7);
}

// Reads the store's state; false (with a failure recorded) if the record is not intact.
bool ReadStored(PrefsBackend& prefs, Stored& out) {
    out = {};
    if (auto c = prefs.Get("counter")) out.counter = std::get<int>(*c);
    if (auto r = prefs.Get("record")) {
        const auto j = nlohmann::json::parse(std::get<std::string>(*r), nullptr, false);
        if (j.is_discarded() || !j.contains("check") || j["buildLevel"] != j["check"]) {
            ADD_FAILURE() << "torn record: " << std::get<std::string>(*r);
            return false;
        }
        out.record = j["check"].get<int>();
        EXPECT_EQ(std::get<std::string>(*r), RecordText(out.record));
    }
    return true;
}

[[noreturn]] void RunChild(const fs::path& file, int reportFd) {
    SqlitePrefs::OpenResult opened = SqlitePrefs::Open(file);
    if (!opened) _exit(2);
    SqlitePrefs& prefs = *opened.prefs;
    Stored s;
    if (!ReadStored(prefs, s)) _exit(3);
    for (;;) {
        if (s.counter == s.record) prefs.Set("counter", ++s.counter);
        else prefs.Set("record", RecordText(++s.record));
        const std::int64_t j = s.counter + s.record;
        if (::write(reportFd, &j, sizeof j) != sizeof j) _exit(4);
        std::string error;
        if (j % 8 == 0 && !StoreBackups::Write(prefs, error)) _exit(5);
    }
}

// Collects reports until `deadline`, or until the pipe closes when `deadline` is null.
void Drain(int fd, std::int64_t& last, const std::chrono::steady_clock::time_point* deadline) {
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            timeoutMs = int(left.count());
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) {
            if (deadline) continue;
            return;
        }
        std::int64_t buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        ASSERT_EQ(n % ssize_t(sizeof(std::int64_t)), 0) << "a report was split";
        last = buf[n / ssize_t(sizeof(std::int64_t)) - 1];
    }
}

TEST(PrefsCrash, KilledWriterLeavesExactlyTheReturnedWrites) {
    std::string pattern = (fs::temp_directory_path() / "idlepark-prefs-crash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    struct RemoveOnExit {
        fs::path path;
        ~RemoveOnExit() { fs::remove_all(path); }
    } cleanup{dir};
    const fs::path file = dir / SqlitePrefs::kFileName;

    std::mt19937 rng(20261223);
    std::uniform_int_distribution<int> killAfterMs(1, 60);
    constexpr int kRounds = 20;
    std::int64_t verified = 0;  // write count the store held after the previous round
    int roundsWithProgress = 0;

    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunChild(file, fds[1]);
        }
        ::close(fds[1]);

        std::int64_t lastReported = verified;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(killAfterMs(rng));
        Drain(fds[0], lastReported, &deadline);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        Drain(fds[0], lastReported, nullptr);  // reports written before the kill are still in the pipe
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, status " << status;

        LogCapture log;
        SqlitePrefs::OpenResult reopened = SqlitePrefs::Open(file);
        ASSERT_TRUE(reopened) << reopened.error;
        EXPECT_TRUE(reopened.movedAside.empty()) << "the store needed recovery";
        EXPECT_EQ(log.CountLevel(LogLevel::Error) + log.CountLevel(LogLevel::Warning), 0);
        Stored s;
        ASSERT_TRUE(ReadStored(*reopened.prefs, s));
        EXPECT_TRUE(s.counter == s.record || s.counter == s.record + 1)
            << "counter " << s.counter << ", record " << s.record;
        const std::int64_t held = s.counter + s.record;
        EXPECT_TRUE(held == lastReported || held == lastReported + 1)
            << "the store holds " << held << " writes; " << lastReported << " had returned";
        if (held > verified) ++roundsWithProgress;
        verified = held;

        for (const fs::path& backup : StoreBackups::List(file)) {
            SCOPED_TRACE(backup.string());
            const fs::path copy = dir / "backup-check.sqlite3";
            fs::copy_file(backup, copy, fs::copy_options::overwrite_existing);
            SqlitePrefs::OpenResult opened = SqlitePrefs::Open(copy);
            ASSERT_TRUE(opened) << opened.error;
            EXPECT_TRUE(opened.movedAside.empty()) << "a torn backup";
            Stored b;
            EXPECT_TRUE(ReadStored(*opened.prefs, b));
            opened.prefs.reset();
            for (const char* side : {"", "-wal", "-shm"}) fs::remove(copy.string() + side);
        }
    }
    EXPECT_GT(roundsWithProgress, kRounds / 2) << "most rounds should get some writes done before the kill";
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace engine
