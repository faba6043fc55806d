#pragma once
// Silences the process's stderr while it lives. Device probing (SDL trying Wayland without a
// compositor, ALSA without a sound card) lets system libraries print lines of their own; the
// reason that matters comes back through SDL_GetError and is reported once by the caller.
#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

class QuietStderr {
public:
#if defined(__unix__)
    QuietStderr() {
        saved_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, 2);
        close(saved_);
    }
#else
    QuietStderr() = default;
#endif
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace platform
