#pragma once
// Who drives the frames. On the desktop the program loops itself; in the browser the page
// calls one frame per animation frame and a program must not loop, so the loop is handed over.
#include <functional>

namespace platform {

// Calls `frame` once per frame until it returns false, then `done` once.
//
// Desktop: a plain loop; returns after `done`. Browser: returns at once, and the browser calls
// `frame` from its animation frames after the caller (main included) has returned, so what
// `frame` and `done` use must live on the heap, not on the caller's stack; `done` runs in the
// last frame.
void RunFrames(std::function<bool()> frame, std::function<void()> done);

// True where RunFrames hands the loop to the browser.
bool FramesDrivenByBrowser();

// In the browser: tells the page that the program has ended with `status`, after its last
// write to the data folder (the page then saves the folder and reports the end on the
// console). Nothing on the desktop, where the status is the process's.
void EndFrames(int status);

}  // namespace platform
