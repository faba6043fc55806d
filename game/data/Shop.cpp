/*
 * Pairs each CSV column name with the Shop field of the same name, for the table loader.
 */
#include "data/Shop.h"

void Shop::Columns(CsvColumns<Shop>& c) {
    c.Column("Index", &Shop::Index);
    c.Column("Rno", &Shop::Rno);
    c.Column("Type", &Shop::Type);
    c.Column("Count", &Shop::Count);
    c.Column("Pid", &Shop::Pid);
    c.Column("LimitedCount", &Shop::LimitedCount);
    c.Column("PriceType", &Shop::PriceType);
    c.Column("Price", &Shop::Price);
}
