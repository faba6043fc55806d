// idlepark: the command line, then the app's loop (app/App.h).
#include <CLI/CLI.hpp>

#include "app/App.h"
#include "platform/FrameLoop.h"

int main(int argc, char** argv) {
    CLI::App cli{"idlepark: an idle animal-park game"};
    app::AppOptions options;
    app::AddAppOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);
    if (platform::FramesDrivenByBrowser()) {
        // The browser runs the frames after main has returned: the app stays for them.
        auto* game = new app::App(std::move(options));
        return game->Run();
    }
    app::App game(std::move(options));
    return game.Run();
}
