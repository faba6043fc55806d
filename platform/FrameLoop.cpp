#include "platform/FrameLoop.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

#ifdef __EMSCRIPTEN__

namespace {

struct FrameLoop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void BrowserFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    loop->done();
    delete loop;
}

}  // namespace

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new FrameLoop{std::move(frame), std::move(done)};
    // 0 fps: on the browser's animation frames. No simulated endless loop: that would unwind
    // the caller's stack with an exception, and the exception handlers restore the stack
    // pointer on the way out, so the caller's locals could not be used by the frames anyway.
    emscripten_set_main_loop_arg(BrowserFrame, loop, 0, 0);
}

bool FramesDrivenByBrowser() { return true; }

void EndFrames(int status) {
    EM_ASM({ if (Module.onGameEnd) Module.onGameEnd($0); }, status);
}

#else

void RunFrames(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    done();
}

bool FramesDrivenByBrowser() { return false; }

void EndFrames(int) {}

#endif

}  // namespace platform
