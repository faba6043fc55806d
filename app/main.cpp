// idlepark: the command line, then the app's loop (app/App.h).
#include <CLI/CLI.hpp>

#include "app/App.h"

int main(int argc, char** argv) {
    CLI::App cli{"idlepark: an idle animal-park game"};
    app::AppOptions options;
    app::AddAppOptions(cli, options);
    CLI11_PARSE(cli, argc, argv);
    app::App game(std::move(options));
    return game.Run();
}
