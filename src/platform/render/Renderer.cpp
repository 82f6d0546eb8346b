#include "platform/render/Renderer.h"

#include "platform/engine/Object.h"

namespace Engine
{

Bounds WorldBoxOf(const Component& on, const Bounds& local)
{
    const Object* object = on.GetObject();
    const Vector3 lo = local.Min(), hi = local.Max();
    Bounds box{object->TransformPoint(lo), Vector3()};
    for (int corner = 1; corner < 8; ++corner)
        box.Encapsulate(object->TransformPoint(
            Vector3((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z)));
    return box;
}

float MaterialPropertyBlock::GetFloat(int32_t id) const
{
    auto it = floats.find(id);
    return it == floats.end() ? 0.0f : it->second;
}

TexturePtr MaterialPropertyBlock::GetTexture(int32_t id) const
{
    auto it = textures.find(id);
    return it == textures.end() ? nullptr : it->second;
}

Bounds Renderer::WorldBounds() const { return WorldBoxOf(*this, localBounds); }

} // namespace Engine

namespace Engine
{

std::vector<std::string> Renderer::MaterialNames() const
{
    std::vector<std::string> names;
    for (const auto& m : sharedMaterials)
        names.push_back(m ? m->name : std::string());
    return names;
}

void Renderer::SetMaterialNames(std::vector<std::string> names)
{
    sharedMaterials.clear();
    for (auto& n : names)
        sharedMaterials.push_back(std::make_shared<const Material>(Material{std::move(n)}));
}

} // namespace Engine
