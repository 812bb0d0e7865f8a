/*
 * Keeps a material's properties by name, with a few names routed to public members instead of the
 * maps. Setters and getters must agree on that routing: a colour set as "_BaseColor" lands in
 * `color`, and "_Color" reads it back. The setters all end in Note, so the set order covers routed
 * names too.
 */
#include "platform/render/Material.h"

namespace nyx {

void Material::Note(const std::string& name) {
    setOrder_.push_back(name);
    // A name set twice is listed twice; the 65th entry pushes out the oldest.
    if (setOrder_.size() > 64) setOrder_.erase(setOrder_.begin());
}

void Material::SetFloat(const std::string& name, float v) {
    floats_[name] = v;
    // The value goes to the map as well, so GetFloat finds it under the name used here.
    if (name == "_Smoothness" || name == "_Glossiness") smoothness = v;
    Note(name);
}
float Material::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}
void Material::SetColor(const std::string& name, Color c) {
    if (name == "_Color" || name == "_BaseColor")
        color = c;
    else if (name == "_EmissionColor")
        emission = c;
    else
        colors_[name] = c;
    Note(name);
}
Color Material::GetColor(const std::string& name) const {
    if (name == "_Color" || name == "_BaseColor") return color;
    if (name == "_EmissionColor") return emission;
    auto it = colors_.find(name);
    return it == colors_.end() ? Color{0, 0, 0, 0} : it->second;
}
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> t) {
    if (name == "_MainTex" || name == "_BaseMap")
        mainTexture = AssetRef<Texture>(std::move(t));
    else
        textures_[name] = std::move(t);
    Note(name);
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    if (name == "_MainTex" || name == "_BaseMap") return mainTexture.ptr;
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}
bool Material::HasProperty(const std::string& name) const {
    return name == "_Color" || name == "_MainTex" || name == "_EmissionColor" || floats_.count(name) ||
           colors_.count(name) || textures_.count(name);
}

}  // namespace nyx
