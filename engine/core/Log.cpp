/*
 * Sends each line to the live captures and then, unless silenced, to a coloured stderr logger. The
 * three level calls all go through Write, which holds one mutex over both steps, so captures and
 * console see lines in the same order. Captures register themselves by address when built and
 * leave when destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;  // lines may come from more than one thread (the window's and the data's at start)
    std::shared_ptr<spdlog::logger> logger;
    bool console = true;
    // Not owned: each capture removes its own entry in its destructor.
    std::vector<LogCapture*> captures;

    LogState() {
        logger = spdlog::stderr_color_mt("idlepark");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::info);
    }
};

LogState& State() {
    // Built on first use, so logging works even from another file's static initialisers, and the
    // named logger is registered with spdlog just once.
    static LogState state;
    return state;
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogLevel::Error, text); }

void Debug::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Captures come before the console check, so silencing the console hides nothing from them.
    // The text is copied because the view may not outlive the call.
    for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(text)});
    if (!s.console) return;
    switch (level) {
        // The text goes in as an argument, not as the format, so braces in a message are printed
        // as they are.
        case LogLevel::Info: s.logger->info("{}", text); break;
        case LogLevel::Warning: s.logger->warn("{}", text); break;
        case LogLevel::Error: s.logger->error("{}", text); break;
    }
}

void Debug::SetConsoleEnabled(bool enabled) { State().console = enabled; }

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    // Taking the lock keeps Write from appending to this capture while it is being removed.
    std::lock_guard lock(State().mutex);
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
        [&](const LogEntry& e) { return e.level == level && e.text == text; }));
}

int LogCapture::CountContaining(LogLevel level, std::string_view part) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
        [&](const LogEntry& e) { return e.level == level && e.text.find(part) != std::string::npos; }));
}

int LogCapture::CountLevel(LogLevel level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
        [&](const LogEntry& e) { return e.level == level; }));
}

// Looks at entries of every level; the match is case-sensitive.
bool LogCapture::Contains(std::string_view part) const {
    return std::any_of(entries_.begin(), entries_.end(),
        [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; });
}

}  // namespace engine
