/*
 * Registers the two fields of a pool template for set-up data.
 */
#include "core/ObjectInfo.h"

void ObjectInfo::Describe(engine::TypeBuilder<ObjectInfo>& t) {
    t.Field("_model", &ObjectInfo::_model);
    t.Field("_poolCount", &ObjectInfo::_poolCount);
}
