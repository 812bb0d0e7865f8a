#pragma once
// The step every surface draw goes through to take its material: which material a renderer's
// sub-mesh has, and what that material gives the lit program. Values a single renderer sets over
// its material's (per-renderer properties) belong in `BindMaterial`, after the material's own.
#include "platform/render/LitShader.h"

namespace nyx {

class GlProgram;
class Material;
class MaterialPropertyBlock;
class MeshRenderer;
class RenderDevice;

/// The material of renderers that name none.
const Material& DefaultMaterial();
/// The material of sub-mesh `i`, or null when the renderer gives none for it.
const Material* MaterialAt(const MeshRenderer& r, int i);
/// Enabled, with a mesh that has triangles.
bool Drawable(const MeshRenderer& r);
/// Sets face culling for `m` (null: the default material) and, when `lit` is given, the material's
/// colours, texture and surface values on that program, with a renderer's own values over them
/// (`block`, when given: "_Color", "_TintColor", "_Cutout").
void BindMaterial(RenderDevice& device, const Material* m, GlProgram* lit,
                  const MaterialPropertyBlock* block = nullptr);
/// What a surface of `m` (null: the default material) with the renderer's own values `block` asks
/// of the lit program: a texture, dissolving, unlit. The lights are left to the caller.
LitVariant SurfaceOf(const Material* m, const MaterialPropertyBlock* block = nullptr);
/// The renderer's own values when it has any, else null.
const MaterialPropertyBlock* BlockOf(const MeshRenderer& r);
/// How much of the renderer's surface its "_Cutout" dissolves away (0: none).
float CutoutOf(const MeshRenderer& r);

}  // namespace nyx
