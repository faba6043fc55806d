// idlepark: the command line, then the app's loop (app/App.h); `idlepark simulate ...` plays
// the game as a modelled player instead (app/Simulator.h).
#include <CLI/CLI.hpp>

#include "app/App.h"
#include "platform/FrameLoop.h"
#ifndef __EMSCRIPTEN__
#include "app/Simulator.h"
#endif

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    if (argc > 1 && std::string_view(argv[1]) == "simulate") return app::RunSimulateCommand(argc - 1, argv + 1);
#endif
    CLI::App cli{"idlepark: an idle animal-park game"};
    app::AppOptions options;
    app::AddAppOptions(cli, options);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here too, with status 0; every refused command line with 2.
        const int printed = cli.exit(e);
        return printed == 0 ? 0 : app::kExitUsage;
    }
    if (platform::FramesDrivenByBrowser()) {
        // The browser runs the frames after main has returned: the app stays for them.
        auto* game = new app::App(std::move(options));
        return game->Run();
    }
    app::App game(std::move(options));
    return game.Run();
}
