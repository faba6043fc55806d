// What the game plays, recorded: the app runs headless with SDL's "disk" audio output, which
// writes the mixed sound (44.1 kHz, 16-bit stereo) to a file in real time. The music is heard
// until the settings switch it off, then there is silence but for the click of a button; the
// next run keeps the music silent from its start.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

constexpr int kRate = 44100;
constexpr int kWindowsPerSecond = 50;  // 20 ms

struct Recording {
    std::vector<double> rms;  // per window, of both channels
    int peak = 0;             // the largest sample, in magnitude
    double seconds() const { return double(rms.size()) / kWindowsPerSecond; }
};

Recording Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t samples = bytes.size() / 2;
    const size_t window = 2 * kRate / kWindowsPerSecond;
    Recording r;
    for (size_t start = 0; start + window <= samples; start += window) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) {
            const int v = std::int16_t(std::uint16_t(std::uint8_t(bytes[2 * i])) | std::uint16_t(std::uint8_t(bytes[2 * i + 1])) << 8);
            sum += double(v) * v;
            r.peak = std::max(r.peak, std::abs(v));
        }
        r.rms.push_back(std::sqrt(sum / double(window)));
    }
    return r;
}

// A run of windows that are all loud (rms above `loud`) or all silent (rms at most `quiet`).
struct Stretch {
    bool loud;
    int windows;
};

// The recording as stretches, leaving out windows in between (fades).
std::vector<Stretch> Stretches(const Recording& r, double loud, double quiet) {
    std::vector<Stretch> out;
    for (double v : r.rms) {
        if (v > quiet && v <= loud) continue;
        const bool isLoud = v > loud;
        if (!out.empty() && out.back().loud == isLoud)
            ++out.back().windows;
        else
            out.push_back({isLoud, 1});
    }
    return out;
}

struct AppRun {
    testsupport::ChildProcessResult result;
    Recording sound;
};

AppRun Play(const testsupport::TempDirectory& dir, const std::string& name, const std::string& script) {
    const std::filesystem::path steps = dir / (name + ".txt"), raw = dir / (name + ".raw");
    std::ofstream(steps) << script;
    testsupport::ChildProcessOptions options;
    options.setEnv = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", raw.string()}};
    const std::string command = "cd '" + dir.path().string() + "' && exec '" IDLEPARK_APP_PATH "' --headless --seed 1 --data-dir data --script '" +
                                steps.string() + "'";
    AppRun run{testsupport::RunChildProcess({"/bin/sh", "-c", command}, options), {}};
    run.sound = Read(raw);
    return run;
}

TEST(RecordedSound, MusicUntilTheSwitchThenSilenceButForAClickAndSilentAfterARestart) {
    testsupport::TempDirectory dir;
    ASSERT_FALSE(dir.path().empty());
    AppRun first = Play(dir, "first",
                     "wait 0.3\n"
                     "press Canvas/Title\n"
                     "wait 1.2\n"
                     "press Canvas/Main/Bottom/Settings/Button\n"
                     "wait 0.8\n"
                     "press Canvas/Popups/PopupSetting/Music/Switch\n"
                     "wait 1.5\n"
                     "press Canvas/Popups/PopupSetting/Close\n"
                     "wait 1.0\n"
                     "dump state.json\n");
    ASSERT_EQ(first.result.exitCode, 0) << first.result.err;
    if ((first.result.out + first.result.err).find("no sound device") != std::string::npos)
        GTEST_SKIP() << "SDL has no disk audio output here: " << first.result.out << first.result.err;
    ASSERT_GT(first.sound.seconds(), 4.0) << "the recording covers the run";

    // Loud: well above the music's quietest moments' floor; silent: nothing, or next to it.
    const std::vector<Stretch> stretches = Stretches(first.sound, 100, 2);
    std::string shape;
    for (const Stretch& s : stretches) shape += (s.loud ? "loud " : "silent ") + std::to_string(s.windows) + "; ";
    SCOPED_TRACE("20 ms windows: " + shape);
    // Before the scene runs the output is silent; then the music (with the clicks of the two
    // presses on it), the silence after the music switch, the close button's click, silence.
    ASSERT_GE(stretches.size(), 4u);
    const size_t n = stretches.size();
    const Stretch &music = stretches[n - 4], &muted = stretches[n - 3], &click = stretches[n - 2], &end = stretches[n - 1];
    EXPECT_TRUE(music.loud);
    EXPECT_GE(music.windows, 2 * kWindowsPerSecond) << "music for the 2 s before the switch";
    EXPECT_FALSE(muted.loud);
    EXPECT_GE(muted.windows, kWindowsPerSecond) << "silence within 0.1 s of the switch";
    EXPECT_TRUE(click.loud);
    EXPECT_LE(click.windows, 5) << "a short burst";
    EXPECT_FALSE(end.loud);
    EXPECT_GE(end.windows, kWindowsPerSecond / 2);
    for (size_t i = 0; i + 4 < n; ++i) EXPECT_FALSE(stretches[i].loud) << "nothing loud before the music, stretch " << i;

    std::ifstream state(dir / "state.json");
    ASSERT_TRUE(state);
    EXPECT_EQ(nlohmann::json::parse(state).value("SoundBG", -1), 0) << "the switch is saved";

    // The next run starts the music muted: not a sample of it is heard.
    AppRun second = Play(dir, "second", "wait 1.5\n");
    ASSERT_EQ(second.result.exitCode, 0) << second.result.err;
    ASSERT_GT(second.sound.seconds(), 1.0);
    EXPECT_LE(second.sound.peak, 2);
}

}  // namespace
