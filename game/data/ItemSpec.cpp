/*
 * Describes the record to CsvLoader; "1.5" under Value drops that row.
 */
#include "data/ItemSpec.h"

void ItemSpec::Columns(CsvColumns<ItemSpec>& c) {
    c.Column("Index", &ItemSpec::Index);
    c.Column("Name", &ItemSpec::Name);
    c.Column("Type", &ItemSpec::Type);
    c.Column("Value", &ItemSpec::Value);
}
