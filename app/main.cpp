// idlepark: the command line, then the app's loop (app/App.h); `idlepark simulate ...` plays
// the game as a modelled player instead (app/Simulator.h).
#include <CLI/CLI.hpp>

#include "app/App.h"
#include "app/Simulator.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "simulate") return app::RunSimulateCommand(argc - 1, argv + 1);
    CLI::App cli{"idlepark: an idle animal-park game"};
    app::AppOptions options;
    app::AddAppOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);
    app::App game(std::move(options));
    return game.Run();
}
