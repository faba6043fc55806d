/*
 * Ties each object to its life record and numbers it from 1 upward.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
std::uint64_t g_nextId = 1;
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(g_nextId++) { life_->object = this; }

Object::~Object() { life_->object = nullptr; }

}  // namespace engine
