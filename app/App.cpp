#include "app/App.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <limits>
#include <random>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/DevActions.h"
#include "app/DevOverlay.h"
#include "app/Monkey.h"
#include "app/SaveTransfer.h"
#include "app/SessionClock.h"
#include "data/SavedState.h"
#include "data/SpecManager.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/DataDirectory.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/prefs/StoreBackups.h"
#include "engine/render/RenderService.h"
#include "mainscreen/ZuNotice.h"
#include "platform/EventPump.h"
#include "platform/FontLibrary.h"
#include "platform/FrameLoop.h"
#include "platform/GlProgram.h"
#include "platform/GlRenderer.h"
#include "platform/ImGuiLayer.h"
#include "platform/PictureCache.h"
#include "platform/Image.h"
#include "platform/SdlAudioDevice.h"
#include "platform/Window.h"
#include "sdk/SdkEvents.h"
#include "sdk/ads/AdSimulator.h"
#include "sdk/analytics/Analytics.h"

namespace app {
namespace {

// One tick in seconds of game time before the time scale is applied. Kept as a double so sums over
// long runs stay accurate; it is narrowed to float only where it is passed to Tick.
constexpr double kFixedStep = 1.0 / 60.0;

// When the process started, as near as a program can tell: static initialisation.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

// Destroys the engine when it leaves scope; declared after what the engine points to
// (renderer, fonts, sound device), so the engine goes first on every way out.
struct EngineGuard {
    // A reference to the owning pointer itself, so the reset also empties App's member and the
    // later reset in Finish finds nothing left to destroy.
    std::unique_ptr<engine::Engine>& engine;
    ~EngineGuard() { engine.reset(); }
};

// "2026-12-25" from a backup's name ("session-20261225T033000Z.sqlite3").
std::string BackupDate(const std::filesystem::path& backup) {
    const std::string name = backup.filename().string();
    const std::size_t dash = name.find('-');
    // The date needs eight digits after the dash, so the name must hold at least dash + 9
    // characters; anything shorter is returned whole. In the example the dash is at 7, and the
    // pieces start at 8, 12 and 14.
    if (dash == std::string::npos || name.size() < dash + 9) return name;
    return fmt::format("{}-{}-{}", name.substr(dash + 1, 4), name.substr(dash + 5, 2), name.substr(dash + 7, 2));
}

// Writes `text` to a temporary file beside `file`, syncs it and renames it over `file`.
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    // The temporary name is the full target name plus a suffix, so "park.json" goes through
    // "park.json.partial" in the same folder. Staying in that folder keeps the rename within one
    // file system, where it can replace the target in one step.
    std::filesystem::path temp = file;
    temp += ".partial";
    {
        // The stream lives in its own block so that it is closed before the rename below.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        // A stream's failure state sticks, so this one test after the flush covers a failed open,
        // a failed write and a failed flush. The target has not been touched at this point.
        if (!out) {
            error = "the file cannot be written";
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The message is taken before the cleanup, because remove reuses ec and would overwrite
        // the reason the rename failed.
        error = ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Where what the game can make again is kept between runs (compiled shaders, rasterised
// pictures):
// $XDG_CACHE_HOME/idlepark (an absolute path only), else ~/.cache/idlepark; empty without a home.
std::filesystem::path CacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / engine::DataDirectory::kAppFolder;
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / engine::DataDirectory::kAppFolder;
    return {};
}

void PrepareSounds(const engine::GameObject& go, engine::AudioDevice& device) {
    for (const auto& component : go.components())
        if (auto* source = dynamic_cast<const engine::AudioSource*>(component.get()); source && source->clip)
            device.Prepare(source->clip->info());
    for (const auto& child : go.children()) PrepareSounds(*child, device);
}

// Adds the object itself and then its whole subtree to the two counters. The counters are not
// cleared here, so a caller can run it over several roots and get one total.
void CountObjects(const engine::GameObject& go, int& objects, int& components) {
    ++objects;
    components += int(go.components().size());
    for (const auto& child : go.children()) CountObjects(*child, objects, components);
}

}  // namespace

// What a windowed run holds between frames. The members are declared in the order they
// must be built; the engine (EndWindowed) goes before all of them.
struct App::WindowedRun {
    std::unique_ptr<platform::Window> window;
    platform::FontLibrary fonts;
    std::unique_ptr<platform::GlRenderer> renderer;
    platform::SdlAudioDevice::OpenResult audio;
    // The data folder, the engine and the scene document, prepared while the window opens:
    // `prepared` is true when the data is ready (PrepareData), and `scene` then holds the
    // document (it outlives the task that writes it).
    std::optional<engine::SceneLoad> scene;
    std::future<bool> prepared;
    std::unique_ptr<platform::ImGuiLayer> overlayLayer;  // the developer overlay, where ImGui could start
    std::optional<DevOverlay> overlay;
    std::unique_ptr<platform::EventPump> pump;
    bool screenshot = false;
    std::int64_t lastFrame = 0;  // 0: until the window closes
    bool paused = false;
    Clock::time_point last;
    Clock::time_point previousStart;  // of the frame before, for the overlay's frame graph
    double busyMs = 0, tickMs = 0;  // after the first frame: whole frames, and their ticks
    std::int64_t countedFrom = 1;   // the frames counted in them are those after this one
};

App::App(AppOptions options) : options_(std::move(options)) {}

// Finish comes first because it destroys the engine and clears the plain pointers into windowed_;
// only then may the window, renderer and sound go. It also closes the store after those returns in
// Run that skip Finish.
App::~App() {
    Finish();
    windowed_.reset();
}

void App::AddFrameHook(FrameHook hook) { hooks_.push_back(std::move(hook)); }

// Only sets flags; nothing is stopped here. RunHooks sees quit_ before the next tick, and
// WindowFrame checks it again after presenting.
void App::Quit(int exitCode) {
    quit_ = true;
    exitCode_ = exitCode;
}

// Valid only while engine_ is set, that is after PrepareData has made it and before Finish,
// EndWindowed or an EngineGuard resets it.
engine::Engine& App::engine() { return *engine_; }

void App::FeedInput(const engine::InputEvent& event) {
    // The event is recorded under frame_, the number of frames already ticked, so it belongs to
    // the tick that comes next. Input from the window and from a script both pass through here,
    // which puts both into the recording.
    if (recorder_) recorder_->Input(*engine_, frame_, event);
    engine_->Get<engine::Input>().Push(event);
}

bool App::RunDevAction(std::string_view action, std::string& error) {
    // A refused action returns before the recorder sees it, so a recording holds only actions that
    // ran.
    if (!DevActions::Run(action, error)) return false;
    if (recorder_) recorder_->DevAction(frame_, std::string(action));  // a script's, before this tick
    return true;
}

bool App::PostWindowClick(glm::vec2 pixel, bool down, std::string& error) {
    if (!pump_) {
        error = "needs a window: click goes through the window's event queue; tap gives the game a tap without one";
        return false;
    }
    pump_->PostClick(pixel, down);
    return true;
}

void App::RestartFrameStats() {
    if (!windowed_) return;
    windowed_->busyMs = windowed_->tickMs = 0;
    windowed_->countedFrom = frame_;  // this frame's tick is about to run: it is the first counted
}

bool App::ToggleOverlay(std::string& error) {
    if (!overlay_) {
        // window_ tells the two causes apart: with a window, ImGui failed to start; without one,
        // the run has no overlay at all.
        error = window_ ? "the developer overlay could not start in this window"
                        : "needs a window: the developer overlay is part of the window, not of a --headless run";
        return false;
    }
    platform::ImGuiLayer::PostToggleKey();
    return true;
}

int App::Run() {
    frame_ = 0;
    quit_ = false;
    exitCode_ = kExitOk;
    // The modes exclude one another in this order: export wins over import, and import over the
    // monkey. None of the three reads the script or starts a recording.
    if (!options_.exportFile.empty()) return RunExport();
    if (!options_.importFile.empty()) return RunImport();
    if (options_.monkey > 0) return RunMonkey();
    std::optional<ScenarioScript> script;
    if (!options_.script.empty()) {
        // Read whole before anything starts: a misspelt step fails at once.
        ScenarioParse parsed = ScenarioRunner::Load(options_.script);
        if (!parsed) {
            std::fprintf(stderr, "idlepark: %s\n", parsed.error.c_str());
            return kExitError;
        }
        script = std::move(parsed.script);
        // Read now because the script is moved into its runner further down. The size is needed
        // before the scene loads: headless runs adopt it, windowed runs compare it with the real
        // window.
        scriptScreen_ = script->ScreenSize();
    }
    // A recorded session runs on a clock that starts where the script says (a leading `now`)
    // or at this second, and then moves with game time; the recording names its start and seed.
    std::shared_ptr<SessionClock> sessionClock;
    if (!options_.record.empty()) {
        // A recording needs a seed that can be written down, so a random one is drawn when none
        // was given. Storing it in the options makes PrepareData seed the game with the same
        // number the recorder notes.
        if (!options_.seed) options_.seed = std::random_device{}();
        if (script && !script->steps.empty() && script->steps.front().kind == ScenarioStep::Kind::Now) {
            sessionClock = std::make_shared<SessionClock>(script->steps.front().utcMicros, script->steps.front().localOffset);
        } else {
            engine::SystemClock system;
            std::int64_t now = system.UtcUnixMicros();
            // Drops the fraction of a second, so 5,250,000 microseconds become 5,000,000 and the
            // session starts on a whole second.
            now -= now % 1'000'000;
            sessionClock = std::make_shared<SessionClock>(now, system.LocalOffsetSeconds(now));
        }
        SessionRecorder::Options recording{.file = options_.record,
                                           .seed = *options_.seed,
                                           .timeScale = options_.timeScale,
                                           .step = double(float(kFixedStep * double(options_.timeScale))),
                                           .clockStart = sessionClock->StartText()};
        recorder_ = std::make_unique<SessionRecorder>(std::move(recording));
        if (!recorder_->ok()) {
            std::fprintf(stderr, "idlepark: %s\n", recorder_->error().c_str());
            // Dropped at once, so that the Finish in the destructor does not try to complete a
            // recording that never opened.
            recorder_.reset();
            return kExitError;
        }
    }
    if (script) {
        script_ = std::make_unique<ScenarioRunner>(std::move(*script), *this, sessionClock);
    } else if (sessionClock) {
        // The offset clock wraps the session clock, so the overlay can move the time while the
        // session clock underneath still drives it. OpenWindow finds this clock in place and does
        // not install another.
        wallClock_ = std::make_shared<engine::OffsetClock>(sessionClock);
        engine::Clock::SetSource(wallClock_);
    }
    // In the browser a windowed run goes on after RunWindowed returns, and ends itself.
    if (!options_.headless && platform::FramesDrivenByBrowser()) return RunWindowed();
    int status = options_.headless ? RunHeadless() : RunWindowed();
    // Finish writes the recording, which can fail too.
    if (!Finish()) {
        std::fprintf(stderr, "idlepark: progress could not be saved in %s; the last changes are lost\n", dataDir_.c_str());
        if (status == kExitOk) status = kExitError;
    }
    // exitCode_ is read after Finish, which may have set it when the recording could not be
    // completed. A failure already in status takes precedence.
    return status != kExitOk ? status : exitCode_;
}

bool App::OpenStore() {
    engine::DataDirectory::Result dir = engine::DataDirectory::Prepare(options_.dataDir);
    if (!dir) {
        std::fprintf(stderr, "idlepark: %s\n", dir.error.c_str());
        return false;
    }
    dataDir_ = dir.path;
    // Before anything reads the store: a second copy on the folder would overwrite the
    // first one's progress key by key.
    engine::DataDirectoryLock::Result lock = engine::DataDirectoryLock::Acquire(dir.path);
    if (!lock) {
        std::fprintf(stderr, "idlepark: %s\n", lock.error.c_str());
        return false;
    }
    // Moved into the member so the lock outlasts this function; Finish releases it after the store
    // is closed.
    dataLock_ = std::move(lock.lock);
    engine::StoreBackups::OpenResult store =
        engine::StoreBackups::Open(dir.path / engine::SqlitePrefs::kFileName, &SavedState::Faults);
    if (!store) {
        std::fprintf(stderr, "idlepark: %s\n", store.error.c_str());
        return false;
    }
    if (!store.restoredFrom.empty()) {
        ZuNotice::Post(fmt::format("Your park was restored from a backup ({}).", BackupDate(store.restoredFrom)));
    } else if (!store.damaged()) {
        // A backup only of a sound store, so damage never pushes the good copies out.
        std::string error;
        // A failed backup is only a warning here, and the game starts anyway. RunImport is
        // stricter and stops, because it is about to replace the store.
        if (!engine::StoreBackups::Write(*store.prefs, error)) engine::Debug::LogWarningFormat("Prefs: no backup written: {}", error);
    }
    engine::Prefs::SetBackend(std::move(store.prefs));
    return true;
}

int App::RunExport() {
    if (!OpenStore()) return kExitError;
    const engine::DateTime now = engine::Clock::UtcNow();
    // The text and the key count are both taken before Finish, which removes the backend they come
    // from. The export file is written afterwards, with the store already closed and the lock
    // released.
    const std::string text = SaveTransfer::Write(engine::Prefs::Backend(), fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", now.Year(),
                                                 now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second()));
    const std::size_t keys = engine::Prefs::Backend().Keys().size();
    Finish();
    std::string error;
    if (!WriteFileAtomically(options_.exportFile, text, error)) {
        std::fprintf(stderr, "idlepark: cannot export to %s: %s\n", options_.exportFile.c_str(), error.c_str());
        return kExitError;
    }
    std::printf("idlepark: exported the saved game (%zu keys) to %s\n", keys, options_.exportFile.c_str());
    return kExitOk;
}

int App::RunImport() {
    const std::optional<std::string> text = engine::ReadWholeFile(options_.importFile);
    if (!text) {
        std::fprintf(stderr, "idlepark: cannot import %s: the file cannot be read\n", options_.importFile.c_str());
        return kExitUsage;
    }
    SaveTransfer::ReadResult imported = SaveTransfer::Read(*text);
    if (!imported) {
        std::fprintf(stderr, "idlepark: cannot import %s: %s; nothing was changed\n", options_.importFile.c_str(),
                     imported.error.c_str());
        return kExitUsage;
    }
    if (!OpenStore()) return kExitError;
    auto* current = dynamic_cast<engine::SqlitePrefs*>(&engine::Prefs::Backend());
    std::string error;
    // The state it replaces goes to the backups first; without that copy nothing changes.
    if (!current || !engine::StoreBackups::Write(*current, error)) {
        std::fprintf(stderr, "idlepark: cannot import %s: the present state could not be backed up (%s); nothing was changed\n",
                     options_.importFile.c_str(), error.c_str());
        Finish();
        return kExitError;
    }
    const std::filesystem::path storePath = current->Path();
    if (!engine::StoreBackups::Replace(storePath, *imported.prefs, [] { engine::Prefs::SetBackend(nullptr); }, error)) {
        std::fprintf(stderr, "idlepark: cannot import %s: %s; nothing was changed\n", options_.importFile.c_str(), error.c_str());
        Finish();
        return kExitError;
    }
    Finish();
    std::printf("idlepark: imported %s (%zu keys); the state it replaced is in %s\n", options_.importFile.c_str(),
                imported.prefs->Keys().size(), engine::StoreBackups::FolderOf(storePath).c_str());
    return kExitOk;
}

int App::RunMonkey() {
    const std::uint32_t seed = options_.seed.value_or(1);
    options_.seed = seed;
    Monkey monkey(seed);
    auto clock = std::make_shared<engine::OffsetClock>(nullptr);
    const double step = kFixedStep * double(options_.timeScale);
    const double total = options_.monkey;
    double game = 0;
    std::int64_t checks = 0, restarts = 0;
    std::int64_t peak[2] = {0, 0};  // the highest resident memory in the first and the last tenth
    std::string fault;
    std::string lastState;  // the store as the previous run left it
    platform::FontLibrary fonts;
    engine::LogCapture log;
    const Clock::time_point begin = Clock::now();
    auto dumpStore = [] { return engine::Prefs::Dump().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace); };
    while (game < total && fault.empty()) {
        if (!PrepareData()) return kExitError;
        if (options_.monkeyFullPark && lastState.empty() && !engine::Prefs::Backend().Has("UserData")) {
            Monkey::WriteFullPark(engine::Prefs::Backend());
            engine::Prefs::Save();
        }
        engine::Clock::SetSource(clock);
        if (!lastState.empty() && dumpStore() != lastState) fault = "the reopened store differs from what the last run left";
        {
            EngineGuard guard{engine_};
            engine_->Get<engine::RenderService>().SetTextMeasurer(&fonts);
            if (!LoadScene()) return kExitError;
            monkey.BeginRun();
            while (game < total && fault.empty()) {
                if (monkey.Step(*engine_, *this, *clock) == Monkey::Action::Restart) break;
                engine_->Tick(float(step));
                game += step;
                ++frame_;
                ++checks;
                fault = monkey.Check(*engine_);
                if (fault.empty() && log.CountLevel(engine::LogLevel::Error) > 0)
                    for (const engine::LogEntry& e : log.Entries())
                        if (e.level == engine::LogLevel::Error) fault = "an error was logged: " + e.text;
                if (frame_ % 60 == 0) {
                    const int tenth = int(game * 10 / total);
                    if (tenth == 0) peak[0] = std::max(peak[0], ResidentBytes());
                    if (tenth >= 9) peak[1] = std::max(peak[1], ResidentBytes());
                }
            }
        }
        lastState = dumpStore();
        if (!Finish() && fault.empty()) fault = "the store could not write the game's changes";
        engine::Clock::SetSource(nullptr);
        if (game < total && fault.empty()) ++restarts;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    if (!fault.empty()) {
        std::fprintf(stderr, "idlepark: monkey (seed %u): after %lld actions and %.1f s of game time: %s\n", seed,
                     static_cast<long long>(monkey.actions()), game, fault.c_str());
        return kExitError;
    }
    const Monkey::ObjectFigures& objects = monkey.objects();
    std::printf("idlepark: monkey (seed %u): %.0f s of game time in %lld frames, %.1f s; %lld actions (%.0f a second), %lld "
                "restarts, %lld invariant checks; peak memory %.1f MB in the first tenth, %.1f MB in the last; objects "
                "in the scene %lld at the start, %lld at the peak, %lld at the end; at most %lld creatures awake\n",
                seed, game, static_cast<long long>(frame_), wall, static_cast<long long>(monkey.actions()),
                double(monkey.actions()) / std::max(wall, 1e-9), static_cast<long long>(restarts), static_cast<long long>(checks),
                double(peak[0]) / 1e6, double(peak[1]) / 1e6, static_cast<long long>(objects.first),
                static_cast<long long>(objects.peak), static_cast<long long>(objects.last),
                static_cast<long long>(objects.creaturesPeak));
    return kExitOk;
}

// The store comes first because it sets dataDir_, which the analytics path is built from. The seed
// is set before the engine exists, so random numbers drawn while the engine and scene start are
// repeatable too.
bool App::PrepareData() {
    if (!OpenStore()) return false;
    sdk::analytics::Analytics::SetDatabasePath(dataDir_ / sdk::analytics::Analytics::kFileName);
    engine::Resources::SetRoot(options_.assets);
    sdk::ads::AdSimulator::SetOverrides(options_.ads);  // applied when the ad manager configures the server
    if (options_.seed) engine::Random::InitState(*options_.seed);
    engine_ = std::make_unique<engine::Engine>();
    engine_->Get<sdk::SdkEvents>();
    return true;
}

bool App::LoadScene(engine::SceneLoad* document) {
    engine::Engine::LoadResult loaded =
        document ? engine_->LoadScene(options_.scene, std::move(*document)) : engine_->LoadScene(options_.scene);
    if (loaded) {
        // The game's scene cannot run without its design tables.
        if (engine::FindObjectOfType<SpecManager>(true)) {
            if (const std::string table = SpecManager::MissingTable(); !table.empty()) {
                std::fprintf(stderr, "idlepark: the design table %s is missing or has no readable row (%s.csv under %s); the game "
                             "cannot start without it\n", table.c_str(), table.c_str(), options_.assets.c_str());
                return false;
            }
        }
        return true;
    }
    std::fprintf(stderr, "idlepark: the scene %s did not load: %s\n", options_.scene.c_str(), loaded.error.c_str());
    return false;
}

bool App::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    // Find may give null and is tested here, so a call before the engine exists or in a headless
    // run becomes an error message.
    engine::RenderService* render = engine_ ? engine_->Find<engine::RenderService>() : nullptr;
    if (!window_ || !render || !render->renderer()) {
        error = "needs a renderer: run with a window (under Xvfb where there is no display), not --headless";
        return false;
    }
    // Once a frame has been presented, the contents of the back buffer are no longer defined, so
    // the last frame is drawn again before it is read.
    render->renderer()->Draw(render->last());
    if (overlay_ && overlay_->visible()) overlay_->DrawAgain();  // a script that opened it asked for it
    return platform::SavePng(window_->ReadFrame(), file.string(), error);
}

bool App::RunHooks() {
    // The script goes first, then the recorder, then the hooks, so the recorder notes the frame
    // after the script has acted on it. A script that ends normally also returns false, and only a
    // failed one changes the exit code.
    if (script_ && !script_->Frame(*engine_)) {
        if (script_->failed()) {
            std::fprintf(stderr, "idlepark: %s\n", script_->error().c_str());
            Quit(kExitError);
        }
        return false;
    }
    if (recorder_) recorder_->Frame(frame_);
    for (auto& hook : hooks_)
        if (!hook(*this)) return false;
    // A hook may call Quit and still return true: the hooks after it run, but the tick that would
    // follow does not.
    return !quit_;
}

bool App::Finish() {
    // Behaviours may still save or play on their way out: the engine goes first, then the
    // stores it wrote to.
    engine_.reset();
    // A recording that fails is reported through exitCode_, and an earlier error is left standing.
    // The return value speaks only for the store, so Run looks at both.
    if (recorder_ && !recorder_->Finish(frame_)) {
        std::fprintf(stderr, "idlepark: %s\n", recorder_->error().c_str());
        if (exitCode_ == kExitOk) exitCode_ = kExitError;
    }
    recorder_.reset();
    script_.reset();  // the wall clock goes back to the system clock
    // The source is reset only if it is still this clock, so that one installed by someone else
    // stays in place.
    if (wallClock_ && &engine::Clock::Source() == wallClock_.get()) engine::Clock::SetSource(nullptr);
    wallClock_.reset();
    window_ = nullptr;
    overlay_ = nullptr;
    pump_ = nullptr;
    // Flushed after the engine is gone, so its last changes are included, and before the backend
    // is dropped, since the result is the only word on whether they were written.
    const bool saved = engine::Prefs::Backend().Flush();
    engine::Prefs::SetBackend(nullptr);
    sdk::analytics::Analytics::SetDatabasePath({});
    dataLock_ = engine::DataDirectoryLock();  // the store is closed: another copy may start
    return saved;
}

void App::PrintSummary(double gameSeconds) const {
    int objects = 0, components = 0;
    for (const auto& root : engine_->activeScene().roots()) CountObjects(*root, objects, components);
    std::printf("idlepark: scene %s: %d objects, %d components; %.2f s of game time in %lld frames\n",
                engine_->activeScene().name().c_str(), objects, components, gameSeconds, static_cast<long long>(frame_));
}

int App::RunHeadless() {
    // Headless runs are silent on the engine's null device, unless SDL is told which output
    // to use (SDL_AUDIODRIVER, e.g. "disk" to record what plays into a file): then the sound
    // goes there, and as sound plays in real time, so do the frames.
    platform::SdlAudioDevice::OpenResult audio;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // An empty variable counts as unset. If the device cannot be opened the run goes on silently
    // and at full speed, because the waiting below depends on the device too.
    if (driver && *driver) {
        audio = platform::SdlAudioDevice::Open();
        if (!audio) engine::Debug::LogFormat("audio: no sound device ({}); the game plays silently", audio.error);
    }
    if (!PrepareData()) return kExitError;
    platform::FontLibrary fonts;  // text is measured as the window would draw it
    // Declared after the sound device and the fonts, so it is destroyed before them and the engine
    // never outlives what it points to.
    EngineGuard guard{engine_};
    engine_->Get<engine::RenderService>().SetTextMeasurer(&fonts);
    if (audio) engine_->Get<engine::AudioService>().SetDevice(audio.device.get());
    if (scriptScreen_) engine::Screen::SetSize(scriptScreen_->x, scriptScreen_->y);
    if (!LoadScene()) return kExitError;

    const double step = kFixedStep * double(options_.timeScale);
    // A script decides when the run ends (--frames still caps it).
    const std::int64_t frames = options_.frames > 0 ? options_.frames
                                : script_           ? std::numeric_limits<std::int64_t>::max()
                                                    : std::int64_t(std::llround(options_.seconds / step));
    double gameSeconds = 0;
    const Clock::time_point begin = Clock::now();
    while (frame_ < frames) {
        if (!RunHooks()) break;
        engine_->Tick(float(step));
        gameSeconds += step;
        ++frame_;
        // Waits for the frame's place on a schedule counted from `begin`, so one late frame does
        // not delay those after it: frame 120 is due after 2 s. The schedule uses the unscaled
        // step, so the time scale changes game speed but not the frame rate.
        if (audio) std::this_thread::sleep_until(begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(frame_) * kFixedStep)));
    }
    // The summary walks the scene, so it must be printed before the guard destroys the engine on
    // return.
    if (exitCode_ == kExitOk && options_.summary) PrintSummary(gameSeconds);
    return exitCode_;
}

int App::RunWindowed() {
    windowed_ = std::make_unique<WindowedRun>();
    WindowedRun& run = *windowed_;
    int status = OpenWindow(run);
    // Once the display answered, the data was prepared alongside the window. While it still
    // is, the renderer readies its programs for their first draw.
    if (status == kExitOk && run.prepared.valid())
        while (run.prepared.wait_for(std::chrono::seconds(0)) == std::future_status::timeout && run.renderer->PrepareNextProgram()) {
        }
    const bool prepared = run.prepared.valid() && run.prepared.get();
    if (status == kExitOk && !prepared) status = kExitError;
    if (status == kExitOk) {
        AttachWindow(run);
        if (glm::ivec2 drawn = run.window->drawableSize(); scriptScreen_ && *scriptScreen_ != drawn) {
            std::fprintf(stderr, "idlepark: %s: the script's pixels are of a %dx%d screen, the window has %dx%d; replay it with --headless\n",
                         options_.script.filename().string().c_str(), scriptScreen_->x, scriptScreen_->y, drawn.x, drawn.y);
            status = kExitError;
        } else if (!LoadScene(&*run.scene)) {
            status = kExitError;
        }
    }
    if (status != kExitOk) {
        run.scene.reset();  // while the engine its objects were made for still runs
        EndWindowed(status);
        return status;
    }
    run.last = Clock::now();
    platform::RunFrames([this] { return WindowFrame(*windowed_); },
                        [this] {
                            if (options_.stats && frame_ > 1) PrintFrameStats(*windowed_);
                            EndWindowed(exitCode_);
                        });
    return exitCode_;
}

void App::EndWindowed(int status) {
    // Outside the browser the rest of the cleanup is left to Run, which calls Finish when
    // RunWindowed returns.
    engine_.reset();  // before the window, renderer, fonts and sound it points to
    windowed_.reset();
    if (platform::FramesDrivenByBrowser()) {
        // Run() has long returned: the run ends here.
        Finish();
        platform::EndFrames(status != kExitOk ? status : exitCode_);
    }
}

void App::PrepareAlongsideWindow(WindowedRun& run) {
    // The sound device first: opening it silences stderr for a moment, which must not swallow
    // what the preparation reports.
    run.audio = platform::SdlAudioDevice::Open();
    if (!run.audio) engine::Debug::LogFormat("audio: no sound device ({}); the game plays silently", run.audio.error);
    // The overlay's clock buttons move the wall clock: an offset clock, unless a script
    // brought one. Set before the store opens, which reads it.
    if (!dynamic_cast<engine::OffsetClock*>(&engine::Clock::Source())) {
        wallClock_ = std::make_shared<engine::OffsetClock>(nullptr);
        engine::Clock::SetSource(wallClock_);
    }
    // The store, the engine and the scene document need no window: they are made on a thread
    // of their own while this one opens the window, its context and its renderer (which must
    // stay on this thread). Where threads are not had (the browser), when they are asked for.
#ifdef __EMSCRIPTEN__
    constexpr auto policy = std::launch::deferred;
#else
    constexpr auto policy = std::launch::async;
#endif
    run.prepared = std::async(policy, [this, &run] {
        if (!PrepareData()) return false;
        run.scene = engine::SceneLoader::LoadSceneDocument(options_.scene);
        // The clips the scene's sources hold (its music) are decoded now rather than at
        // their first Play, in the first frame.
        if (run.audio && *run.scene)
            for (const auto& root : (*run.scene)->roots) PrepareSounds(*root, *run.audio.device);
        return true;
    });
}

int App::OpenWindow(WindowedRun& run) {
    if (const std::filesystem::path cache = CacheFolder(); !cache.empty()) {
        platform::GlProgram::SetCacheFolder(cache / "programs");
        platform::PictureCache::SetCacheFolder(cache / "pictures");
    }
    platform::WindowConfig config;
    // A script made on another screen opens its window at that size (where the display has room).
    if (scriptScreen_) {
        config.width = scriptScreen_->x;
        config.height = scriptScreen_->y;
    }
    config.displayReached = [this, &run] { PrepareAlongsideWindow(run); };
    // Where the picture cache knows SDL_image's version, pictures it holds need no SDL_image:
    // it is loaded when one is not there, not ahead.
    config.preloadImageLibrary = !platform::PictureCache::RasteriserKnown();
    platform::Window::OpenResult opened = platform::Window::Open(config);
    if (!opened) {
        std::fprintf(stderr, "idlepark: cannot open a window: %s; run with --headless, or under Xvfb (xvfb-run -a idlepark)\n",
                     opened.error.c_str());
        return kExitNoDisplay;
    }
    run.window = std::move(opened.window);
    window_ = run.window.get();
    std::string error;
    run.renderer = platform::GlRenderer::Create(run.window->dialect(), &run.fonts, error);
    if (!run.renderer) {
        std::fprintf(stderr, "idlepark: cannot draw in the window (%s): %s\n", run.window->description().c_str(), error.c_str());
        return kExitNoDisplay;
    }
    // The developer overlay (F1); ImGui starts when it is first shown, and the game plays on
    // without it where ImGui cannot draw.
    run.overlayLayer = platform::ImGuiLayer::Create(*run.window, error);
    if (!run.overlayLayer) engine::Debug::LogFormat("overlay: the developer overlay is off ({})", error);
    overlay_ = run.overlayLayer.get();
    if (run.overlayLayer) {
        run.overlay.emplace(*run.overlayLayer);
        // Its buttons act between two ticks: before the next one.
        run.overlay->onAction = [this](const std::string& action) {
            if (recorder_) recorder_->DevAction(frame_ + 1, action);
        };
    }
    return kExitOk;
}

void App::AttachWindow(WindowedRun& run) {
    platform::Window& window = *run.window;
    glm::ivec2 pixels = window.drawableSize();
    engine::Screen::SetSize(pixels.x, pixels.y, window.dpi());
    auto& render = engine_->Get<engine::RenderService>();
    render.AttachRenderer(run.renderer.get());
    render.SetTextMeasurer(&run.fonts);
    if (run.audio) engine_->Get<engine::AudioService>().SetDevice(run.audio.device.get());
    engine::Input::SetTouchSupported(window.touchScreen());
    run.pump = std::make_unique<platform::EventPump>(window);
    pump_ = run.pump.get();
    run.screenshot = !options_.screenshot.empty();
    // An explicit frame count wins; otherwise a screenshot run stops after its default number of
    // frames, and any other run gets no limit.
    run.lastFrame = options_.frames > 0 ? options_.frames : run.screenshot ? kDefaultScreenshotFrames : 0;
}

bool App::WindowFrame(WindowedRun& run) {
    platform::Window& window = *run.window;
    platform::EventPump::Result events = run.pump->Poll([this](const engine::InputEvent& ev) { FeedInput(ev); },
                                                        [&run](const SDL_Event& ev) { return run.overlayLayer && run.overlayLayer->Filter(ev); });
    if (events.quit) return false;
    if (events.resized) {
        glm::ivec2 pixels = window.drawableSize();
        engine::Screen::SetSize(pixels.x, pixels.y, window.dpi());
    }
    // Minimised or hidden: nothing shows, so nothing is ticked or drawn; the game stands still.
    if (window.minimized() || run.pump->hidden()) {
        SetPaused(run, true);
        // The browser calls no frames for a page that does not show; a wait there would block it.
        if (!platform::FramesDrivenByBrowser()) run.pump->Wait(250);
        run.last = Clock::now();  // the game does not jump ahead by the time spent away
        return true;
    }
    SetPaused(run, false);

    Clock::time_point start = Clock::now();
    // A recorded session takes fixed steps, as its headless replay does.
    double dt = frame_ == 0 || recorder_ ? kFixedStep : std::chrono::duration<double>(start - run.last).count();
    run.last = start;
    if (!RunHooks()) return false;
    engine_->Tick(float(dt * double(options_.timeScale)));
    if (run.overlay) {
        run.overlay->NoteFrame(frame_ == 0 ? 0.0 : Milliseconds(start - run.previousStart));
        run.overlay->Draw(*engine_, run.renderer->lastFrame());
    }
    run.previousStart = start;
    Clock::time_point ticked = Clock::now();
    ++frame_;
    if (run.screenshot && frame_ == run.lastFrame) {
        SaveWindowScreenshot(window);
        return false;
    }
    window.Present();
    Clock::time_point end = Clock::now();
    CountFrameTime(run, start, ticked, end);
    if (quit_ || (run.lastFrame > 0 && frame_ >= run.lastFrame)) return false;
    const auto cap = std::chrono::microseconds(16667);  // 60 Hz where vsync is missing
    if (!window.vsync() && end - start < cap) std::this_thread::sleep_for(cap - (end - start));
    return true;
}

void App::SetPaused(WindowedRun& run, bool paused) {
    // WindowFrame calls this every frame, so the device is told only when the state changes.
    if (run.paused == paused) return;
    run.paused = paused;
    if (run.audio) run.audio.device->SetPaused(paused);
}

void App::SaveWindowScreenshot(platform::Window& window) {
    std::string error;
    if (!platform::SavePng(window.ReadFrame(), options_.screenshot.string(), error)) {
        std::fprintf(stderr, "idlepark: %s\n", error.c_str());
        exitCode_ = kExitError;
    }
}

void App::CountFrameTime(WindowedRun& run, Clock::time_point start, Clock::time_point ticked, Clock::time_point end) {
    // With statistics on, the first frame reports the time since process start and stays out of
    // the sums, because start-up work would distort the mean.
    if (frame_ == 1 && options_.stats) {
        std::printf("idlepark: first frame presented after %.1f ms\n", Milliseconds(end - g_processStart));
        std::fflush(stdout);
        return;
    }
    run.busyMs += Milliseconds(end - start);
    run.tickMs += Milliseconds(ticked - start);
}

void App::PrintFrameStats(const WindowedRun& run) const {
    const platform::RenderStats& drawn = run.renderer->lastFrame();
    const double counted = double(std::max<std::int64_t>(1, frame_ - run.countedFrom));
    std::printf("idlepark: %lld frames, mean frame %.3f ms, of which tick and draw %.3f ms; last frame %d meshes (%d from the cached "
                "layer), %d particles, %d UI items (%d quads, %d glyphs drawn), %d triangles in %d draw calls (%s)\n",
                static_cast<long long>(frame_), run.busyMs / counted, run.tickMs / counted, drawn.meshes, drawn.cachedMeshes,
                drawn.particles, drawn.uiItems, drawn.uiQuads, drawn.glyphs, drawn.triangles, drawn.drawCalls,
                run.window->description().c_str());
    std::fflush(stdout);
}

}  // namespace app
