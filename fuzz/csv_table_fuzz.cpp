// The design tables: any text as each of the three tables the game loads.
#include "data/CharacterSpec.h"
#include "data/CsvLoader.h"
#include "data/GroundInfo.h"
#include "data/Shop.h"
#include "fuzz/FuzzTarget.h"

namespace {

void Run(std::string_view input) {
    (void)CsvLoader::Parse<CharacterSpec>("LocalSpec/CharacterData", input);
    (void)CsvLoader::Parse<Shop>("LocalSpec/Shop", input);
    (void)CsvLoader::Parse<GroundInfo>("LocalSpec/GroundInfo", input);
}

}  // namespace

IDLEPARK_FUZZ_TARGET(csv_table, Run)
