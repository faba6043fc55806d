/*
 * Describes the record to CsvLoader; header cells "HP" and "h p" both fill Hp.
 */
#include "data/MonsterSpec.h"

void MonsterSpec::Columns(CsvColumns<MonsterSpec>& c) {
    c.Column("Index", &MonsterSpec::Index);
    c.Column("Name", &MonsterSpec::Name);
    c.Column("Hp", &MonsterSpec::Hp);
    c.Column("Atk", &MonsterSpec::Atk);
}
