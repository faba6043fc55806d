// The texts a store holds: any text as each saved record and as a saved date. A record that
// reads must write a text that reads back to the same text.
#include <cstdlib>

#include "data/CharacterInfo.h"
#include "data/MainCharacterInfo.h"
#include "data/MainStageInfo.h"
#include "data/MainUpgradeInfo.h"
#include "data/StageInfoData.h"
#include "data/UpgradeInfo.h"
#include "data/UserData.h"
#include "engine/core/DateTime.h"
#include "fuzz/FuzzTarget.h"

namespace {

template <class Record>
void RoundTrip(std::string_view input) {
    std::optional<Record> record = Record::FromJson(input);
    if (!record) return;
    const std::string saved = record->SaveToString();
    std::optional<Record> again = Record::FromJson(saved);
    if (!again || again->SaveToString() != saved) std::abort();  // a saved record that cannot be read back
}

void Run(std::string_view input) {
    RoundTrip<UserData>(input);
    RoundTrip<MainCharacterInfo>(input);
    RoundTrip<MainStageInfo>(input);
    RoundTrip<MainUpgradeInfo>(input);
    RoundTrip<CharacterInfo>(input);
    RoundTrip<StageInfoData>(input);
    RoundTrip<UpgradeInfo>(input);
    if (std::optional<engine::DateTime> date = engine::DateTime::Parse(input)) {
        std::optional<engine::DateTime> again = engine::DateTime::Parse(date->ToString());
        if (!again || again->ToString() != date->ToString()) std::abort();
    }
}

}  // namespace

IDLEPARK_FUZZ_TARGET(save_record, Run)
