/*
 * Maps layer names to layer numbers and back through one table of strings, in which an empty
 * string marks an unnamed layer. Lookups scan it from layer 0 up, so when two layers share a name
 * the lower one wins.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

using NameTable = std::array<std::string, LayerMask::kLayerCount>;

NameTable BuiltInNames() {
    NameTable t;
    t[0] = "Default";
    t[1] = "TransparentFX";
    t[2] = "Ignore Raycast";
    t[4] = "Water";
    t[5] = "UI";
    return t;
}

NameTable& Names() {
    static NameTable names = BuiltInNames();
    return names;
}

}  // namespace

// Bits are combined with OR: "Water" and "UI" give 16 | 32 = 48, and a repeated name changes
// nothing.
int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    int mask = 0;
    for (std::string_view name : layerNames) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Debug::LogWarningFormat("LayerMask.GetMask: no layer is named \"{}\"", name);
            continue;
        }
        mask |= Bit(layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) {
    // Without this an empty name would match the first unnamed slot.
    if (layerName.empty()) return -1;
    const NameTable& names = Names();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[size_t(i)] == layerName) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Names()[size_t(layer)];
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) {
        Debug::LogErrorFormat("LayerMask.SetLayerName: layer {} is outside 0..31", layer);
        return;
    }
    Names()[size_t(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Names() = BuiltInNames(); }

}  // namespace engine
