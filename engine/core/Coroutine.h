#pragma once
// Routines: C++20 coroutines started on a behaviour and owned by it.
//
//   Coroutine Blink() {
//       co_await WaitForSeconds(0.5f);   // game time
//       co_await NextFrame();
//       co_await OtherRoutine();         // runs the other routine to its end
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. Waits store when they wake; the engine resumes
// due routines after the frame step (Update) and end-of-frame routines after drawing. Nothing
// that waits wakes in the frame it started waiting, except EndOfFrame. A routine ends when its
// behaviour's object is switched off or destroyed, or by StopCoroutine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineTask;

enum class WaitKind { None, NextFrame, GameTime, RealTime, Until, EndOfFrame };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double wakeAt = 0;               // Time::timeAsDouble (GameTime) or realtime (RealTime)
    std::int64_t earliestFrame = 0;  // never resumes before this frame
    std::function<bool()> until;
};

class [[nodiscard]] Coroutine {
public:
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> parent;

        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : h_(h) {}
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) { Destroy(); h_ = std::exchange(o.h_, {}); }
        return *this;
    }
    ~Coroutine() { Destroy(); }

    Handle handle() const { return h_; }
    bool valid() const { return bool(h_); }

    // Awaiting a routine from another runs it to its end, then the caller goes on.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

private:
    void Destroy() { if (h_) { h_.destroy(); h_ = {}; } }
    Handle h_;
};

// Identifies a started routine; stale handles are ignored by StopCoroutine.
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

namespace detail {
// Records the wait on the running routine's task. Defined in Engine.cpp.
void SetWait(Coroutine::Handle h, RoutineWait wait);
}

struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct WaitForSeconds : WaitAwaiterBase {
    explicit WaitForSeconds(float seconds) : seconds(seconds) {}
    void await_suspend(Coroutine::Handle h) const;
    float seconds;
};

struct WaitForSecondsRealtime : WaitAwaiterBase {
    explicit WaitForSecondsRealtime(float seconds) : seconds(seconds) {}
    void await_suspend(Coroutine::Handle h) const;
    float seconds;
};

struct NextFrame : WaitAwaiterBase {
    void await_suspend(Coroutine::Handle h) const;
};

struct EndOfFrame : WaitAwaiterBase {
    void await_suspend(Coroutine::Handle h) const;
};

struct WaitUntil : WaitAwaiterBase {
    explicit WaitUntil(std::function<bool()> pred) : pred(std::move(pred)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(Coroutine::Handle h) const;
    std::function<bool()> pred;
};

struct WaitWhile : WaitAwaiterBase {
    explicit WaitWhile(std::function<bool()> pred) : pred(std::move(pred)) {}
    bool await_ready() const { return !pred(); }
    void await_suspend(Coroutine::Handle h) const;
    std::function<bool()> pred;
};

}  // namespace engine
