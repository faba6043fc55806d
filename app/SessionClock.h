#pragma once
// A wall clock that starts at a set moment and then runs with the engine's game time
// (unscaled), not with the machine's clock. A recorded session runs on one, and its script
// names the start (`now ...`), so a replay, however fast it runs, reads the same times the
// session read at the same frames.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace app {

class SessionClock final : public engine::ClockSource {
public:
    SessionClock(std::int64_t startUtcMicros, int localOffsetSeconds) : start_(startUtcMicros), localOffset_(localOffsetSeconds) {}
    std::int64_t UtcUnixMicros() const override;
    int LocalOffsetSeconds(std::int64_t) const override { return localOffset_; }
    std::int64_t startUtcMicros() const { return start_; }
    int localOffsetSeconds() const { return localOffset_; }

    // The start as a `now` step writes it: "2026-12-25T03:11:23Z +09:00" (whole seconds).
    std::string StartText() const;
    // Reads "YYYY-MM-DDTHH:MM:SSZ" into Unix microseconds; nothing for any other text.
    static std::optional<std::int64_t> ParseUtc(std::string_view text);
    // Reads "+HH:MM" or "-HH:MM" into seconds; nothing for any other text.
    static std::optional<int> ParseOffset(std::string_view text);

private:
    std::int64_t start_;
    int localOffset_;
};

}  // namespace app
