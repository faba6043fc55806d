#pragma once
// An item of the same table family; no table of the game carries it.
#include <string>

#include "data/CsvColumns.h"

struct ItemSpec {
    int Index = 0;              // unique key of the row
    std::string Name;           // display name
    int Type = 0;               // item kind
    int Value = 0;              // effect amount

    static void Columns(CsvColumns<ItemSpec>& c);
};
