/*
 * Pairs four CSV column names with the SkillSpec fields they belong to.
 */
#include "data/SkillSpec.h"

void SkillSpec::Columns(CsvColumns<SkillSpec>& c) {
    c.Column("Index", &SkillSpec::Index);
    c.Column("Name", &SkillSpec::Name);
    c.Column("CoolTime", &SkillSpec::CoolTime);
    c.Column("Value", &SkillSpec::Value);
}
