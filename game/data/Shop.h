#pragma once
// One shop entry, a row of "LocalSpec/Shop".
#include <string>

#include "data/CsvColumns.h"

struct Shop {
    int Index = 0;              // group number
    int Rno = 0;                // the key
    int Type = 0;               // entry kind
    int Count = 0;              // amount
    std::string Pid;            // entry identifier
    int LimitedCount = 0;       // purchase limit (0: none)
    int PriceType = 0;          // kind of price
    float Price = 0;            // price

    static void Columns(CsvColumns<Shop>& c);
};
