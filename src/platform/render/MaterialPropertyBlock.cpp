/*
 * Hands out process-wide ids for property names and looks up a block's values by them, giving the
 * caller's fallback for what the block lacks.
 */
#include "platform/render/MaterialPropertyBlock.h"

#include <vector>

namespace nyx {

namespace {
struct PropertyNames {
    std::map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames n;
    return n;
}
}  // namespace

int PropertyToID(const std::string& name) {
    PropertyNames& n = Names();
    // The next id is the current name count, so an id is also its index in `names`. For a known
    // name emplace changes nothing and the old id is returned.
    auto [it, added] = n.ids.emplace(name, static_cast<int>(n.names.size()));
    if (added) n.names.push_back(name);
    return it->second;
}

const std::string& PropertyName(int id) {
    static const std::string kNone;
    const PropertyNames& n = Names();
    if (id < 0 || id >= static_cast<int>(n.names.size())) return kNone;
    return n.names[static_cast<size_t>(id)];
}

float MaterialPropertyBlock::GetFloat(int id, float fallback) const {
    auto it = floats_.find(id);
    return it == floats_.end() ? fallback : it->second;
}

Color MaterialPropertyBlock::GetColor(int id, Color fallback) const {
    auto it = colors_.find(id);
    return it == colors_.end() ? fallback : it->second;
}

}  // namespace nyx
