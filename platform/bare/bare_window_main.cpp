// The yardstick of the window benchmarks: opens a 540 x 960 window with an OpenGL 3.3 core
// context, as the game does, and presents cleared frames; nothing else.
//
//   idlepark_bare_window [--frames N]     (default 1)
//
// Prints "bare: first frame presented after <ms> ms" once the first frame is shown (flushed,
// so a parent can time it) and, after more than one frame, "bare: <N> frames, mean frame
// <ms> ms" for the frames after the first (events, clear, swap).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

namespace {
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();

double MillisecondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}
}  // namespace

int main(int argc, char** argv) {
    long frames = 1;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1L, std::strtol(argv[i + 1], nullptr, 10));

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bare: no display: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 2;
    }
    SDL_GL_SetSwapInterval(1);

    double busyMs = 0;
    for (long frame = 1; frame <= frames; ++frame) {
        auto start = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.53f, 0.78f, 0.92f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (frame == 1) {
            std::printf("bare: first frame presented after %.1f ms\n", MillisecondsSince(g_processStart));
            std::fflush(stdout);
        } else {
            busyMs += MillisecondsSince(start);
        }
    }
    if (frames > 1) std::printf("bare: %ld frames, mean frame %.3f ms\n", frames, busyMs / double(frames - 1));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
