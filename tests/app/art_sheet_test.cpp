// The art sheets' scenes, headless on the game's own assets: each lays out a cell for every kind
// of the design table (with its portrait, none missing) and every habitat's egg, and the models
// sheet stands a 3D model beside each of them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

nlohmann::json SheetTree(const std::string& scene) {
    testsupport::TempDirectory dir;
    testsupport::ChildProcessResult r = testsupport::RunChildProcess(
        {"/bin/sh", "-c", "printf 'wait 0.2\\ntree -\\n' > '" + (dir / "s.txt").string() + "' && exec '" IDLEPARK_APP_PATH
                              "' --headless --data-dir '" + (dir / "data").string() + "' --scene " + scene + " --script '" +
                              (dir / "s.txt").string() + "'"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[warning]"), std::string::npos) << r.err;
    const size_t start = r.out.find("[{");
    if (start == std::string::npos) {
        ADD_FAILURE() << "no tree in: " << r.out;
        return nlohmann::json::array();
    }
    return nlohmann::json::parse(r.out.substr(start, r.out.find('\n', start) - start));
}

}  // namespace

TEST(ArtSheet, EachSheetShowsEveryKindAndEggAndTheModelsSheetTheirModels) {
    for (const std::string scene : {"scenes/ArtSheet", "scenes/ArtModels"}) {
        SCOPED_TRACE(scene);
        const nlohmann::json tree = SheetTree(scene);
        std::set<std::string> cells;
        int models = 0, missing = 0;
        for (const auto& node : tree) {
            const std::string path = node["path"];
            const std::string content = "Canvas/Sheet/Content/";
            if (path.rfind(content, 0) == 0 && path.find('/', content.size()) == std::string::npos &&
                node["components"].size() == 1)  // a cell: only its rect (headers have a Text)
                cells.insert(path.substr(content.size()));
            if (path.rfind("Models/", 0) == 0 && path.find('/', 7) == std::string::npos) ++models;
            if (node.contains("text") && std::string(node["text"]).find("(missing)") != std::string::npos) ++missing;
        }
        for (const char* name : {"Rabbit", "Lamb", "Peacock", "Pangolin", "Sea Otter", "Lion", "Emu", "Meerkat", "Snowy Owl",
                                 "Penguin", "Sunny Meadow Egg", "Polar Shore Egg"})
            EXPECT_TRUE(cells.count(name)) << name;
        EXPECT_EQ(missing, 0);
        if (scene == "scenes/ArtModels") EXPECT_EQ(models, int(cells.size())) << "a model beside every portrait";
        else EXPECT_EQ(models, 0);
    }
}
