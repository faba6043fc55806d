#pragma once
// Layer masks for physics queries: bit n stands for objects on layer n (GameObject::layer,
// 0..31). Layer names live in one process-wide table of 32 entries; the engine names the
// built-in layers and the game names its own at start-up:
//
//   LayerMask::SetLayerName(8, "Ground");
//   int mask = LayerMask::GetMask({"Ground"});        // 1 << 8
//
// Built-in names: 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Converts to and from its int value, so a LayerMask field passes straight to a query.
struct LayerMask {
    int value = 0;

    constexpr LayerMask(int mask = 0) : value(mask) {}
    constexpr operator int() const { return value; }

    static constexpr int kLayerCount = 32;

    // The mask of the named layers. An unknown name adds no bit and logs one warning.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // The layer with this name, or -1.
    static int NameToLayer(std::string_view layerName);
    // The name of `layer`, or "" for an unnamed or out-of-range layer.
    static std::string LayerToName(int layer);
    // Names (or with "" unnames) a layer. Out-of-range layers are refused with an error line.
    static void SetLayerName(int layer, std::string name);
    // Back to the built-in names only (tests).
    static void ResetLayerNames();

    // The single-layer mask of `layer`; 0 for a layer outside 0..31.
    static constexpr int Bit(int layer) { return layer >= 0 && layer < kLayerCount ? int(1u << unsigned(layer)) : 0; }
    static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace engine
