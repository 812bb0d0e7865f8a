#pragma once
// Per-renderer material values: a renderer given a block draws its shared material with the
// block's floats and colours in place of the material's own, without copying the material (so
// batching by material stays intact for every other renderer). Properties are named as in
// materials ("_Cutout", "_TintColor", ...) and addressed by the id PropertyToID gives a name.
//
// The lit surface reads these properties from a block:
//   "_Color"     replaces the material's base colour;
//   "_TintColor" multiplies the colour (and its emission), alpha included;
//   "_Cutout"    dissolves the surface: 0 whole, 1 gone, through a fixed noise pattern.
#include <map>
#include <string>

#include "platform/core/Math.h"

namespace nyx {

/// The engine's id of a property name: the same name always gives the same id in a process.
int PropertyToID(const std::string& name);
/// The name an id stands for ("" for an id no name gave).
const std::string& PropertyName(int id);

class MaterialPropertyBlock {
public:
    void SetFloat(int id, float v) { floats_[id] = v; }
    void SetFloat(const std::string& name, float v) { SetFloat(PropertyToID(name), v); }
    void SetColor(int id, Color c) { colors_[id] = c; }
    void SetColor(const std::string& name, Color c) { SetColor(PropertyToID(name), c); }
    /// The block's value, or `fallback` when the block does not hold the property.
    float GetFloat(int id, float fallback = 0) const;
    Color GetColor(int id, Color fallback = {0, 0, 0, 0}) const;
    bool HasFloat(int id) const { return floats_.count(id) != 0; }
    bool HasColor(int id) const { return colors_.count(id) != 0; }
    bool isEmpty() const { return floats_.empty() && colors_.empty(); }
    void Clear() {
        floats_.clear();
        colors_.clear();
    }
    const std::map<int, float>& floats() const { return floats_; }
    const std::map<int, Color>& colors() const { return colors_; }
    bool operator==(const MaterialPropertyBlock&) const = default;

private:
    std::map<int, float> floats_;
    std::map<int, Color> colors_;
};

}  // namespace nyx
