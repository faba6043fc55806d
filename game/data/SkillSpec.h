#pragma once
// A skill of the same table family; no table of the game carries it.
#include <string>

#include "data/CsvColumns.h"

struct SkillSpec {
    int Index = 0;              // unique key of the row
    std::string Name;           // display name
    float CoolTime = 0;         // seconds between uses
    float Value = 0;            // effect amount

    static void Columns(CsvColumns<SkillSpec>& c);
};
