#pragma once
// Logging over spdlog. Three levels, each with a stated use:
//   Log        information: what happened, for a developer reading the run
//   LogWarning something was off but a safe result was used
//   LogError   data or programmer error; the operation gave a neutral result
// Tests install a LogCapture to read what was logged.
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

struct Debug {
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    template <class... A>
    static void LogFormat(fmt::format_string<A...> f, A&&... a) { Log(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void LogWarningFormat(fmt::format_string<A...> f, A&&... a) { LogWarning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void LogErrorFormat(fmt::format_string<A...> f, A&&... a) { LogError(fmt::format(f, std::forward<A>(a)...)); }

    // Silences console output (tests, benchmarks); captures still see every line.
    static void SetConsoleEnabled(bool enabled);
};

// Collects every line logged while it lives. Nested captures each see every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries_; }
    // Number of entries of `level` whose text equals `text` exactly.
    int Count(LogLevel level, std::string_view text) const;
    // Number of entries of `level` whose text contains `part`.
    int CountContaining(LogLevel level, std::string_view part) const;
    int CountLevel(LogLevel level) const;
    bool Contains(std::string_view part) const;
    void Clear() { entries_.clear(); }

private:
    friend struct Debug;
    std::vector<LogEntry> entries_;
};

}  // namespace engine
