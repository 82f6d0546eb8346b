/*
 * Implements the property block's lookups and comparison, the world box of a renderer, and its
 * material list. Blocks keep each id once, because setters overwrite an existing entry before they
 * append; the comparison relies on that. Materials set by name come from the shared registry, so
 * renderers given the same name hold the same object.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Object.h"

namespace Engine
{

// Transforms all eight corners of the local box, as under rotation the two extreme corners alone
// would not bound it. The result is aligned to the world axes and can be larger than the rotated
// box itself.
Bounds WorldBoxOf(const Component& on, const Bounds& local)
{
    const Object* object = on.GetObject();
    const Vector3 lo = local.Min(), hi = local.Max();
    // Starts as a point at the corner numbered 0, not at the world origin, which would otherwise
    // be pulled into the box.
    Bounds box{object->TransformPoint(lo), Vector3()};
    // Bits 0, 1 and 2 of the number pick the high x, y and z: corner 5 is (hi.x, lo.y, hi.z).
    for (int corner = 1; corner < 8; ++corner)
        box.Encapsulate(object->TransformPoint(
            Vector3((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z)));
    return box;
}

const MaterialPropertyBlock::FloatEntry* MaterialPropertyBlock::FindFloat(int32_t id) const
{
    for (size_t i = 0; i < floatCount; ++i)
        if (FloatAt(i).id == id) return &FloatAt(i);
    return nullptr;
}

void MaterialPropertyBlock::SetFloat(int32_t id, float value)
{
    for (size_t i = 0; i < floatCount; ++i)
        if (FloatAt(i).id == id)
        {
            FloatAt(i).value = value;
            return;
        }
    // The first four floats fill the inline array; the fifth, at count 4, becomes moreFloats[0],
    // where FloatAt(4) looks for it.
    if (floatCount < InlineFloats)
        inlineFloats[floatCount] = {id, value};
    else
        moreFloats.push_back({id, value});
    // Counts inline and spilled entries together, so it must grow in both cases.
    ++floatCount;
}

float MaterialPropertyBlock::GetFloat(int32_t id) const
{
    const FloatEntry* found = FindFloat(id);
    return found ? found->value : 0.0f;
}

const MaterialPropertyBlock::VectorEntry* MaterialPropertyBlock::FindVector(int32_t id) const
{
    for (const VectorEntry& entry : vectors)
        if (entry.id == id) return &entry;
    return nullptr;
}

void MaterialPropertyBlock::SetVector(int32_t id, Vector4 value)
{
    for (VectorEntry& entry : vectors)
        if (entry.id == id)
        {
            entry.value = value;
            return;
        }
    vectors.push_back({id, value});
}

Vector4 MaterialPropertyBlock::GetVector(int32_t id) const
{
    const VectorEntry* found = FindVector(id);
    return found ? found->value : Vector4::Zero();
}

bool MaterialPropertyBlock::operator==(const MaterialPropertyBlock& other) const
{
    // With equal counts and unique ids, finding each of our entries in the other block proves the
    // sets equal, so no reverse pass is needed. Textures compare by pointer, not by name.
    if (floatCount != other.floatCount || vectors.size() != other.vectors.size() || textures != other.textures)
        return false;
    for (size_t i = 0; i < floatCount; ++i)
    {
        const FloatEntry* theirs = other.FindFloat(FloatAt(i).id);
        if (!theirs || theirs->value != FloatAt(i).value) return false;
    }
    for (const VectorEntry& entry : vectors)
    {
        const VectorEntry* theirs = other.FindVector(entry.id);
        // Exact, as the floats: a block is unchanged only when nothing moved.
        if (!theirs || theirs->value.x != entry.value.x || theirs->value.y != entry.value.y ||
            theirs->value.z != entry.value.z || theirs->value.w != entry.value.w)
            return false;
    }
    return true;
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
    // A null slot gives an empty name, which keeps names and slots at the same index.
    for (const auto& m : sharedMaterials)
        names.push_back(m ? m->name : std::string());
    return names;
}

void Renderer::SetSharedMaterial(MaterialPtr value)
{
    sharedMaterials.clear();
    // Null leaves the list empty instead of holding one null slot.
    if (value) sharedMaterials.push_back(std::move(value));
}

void Renderer::SetMaterialNames(std::vector<std::string> names)
{
    sharedMaterials.clear();
    // The registry keeps only weak references; the pointers stored here help keep the materials
    // alive.
    for (auto& n : names)
        sharedMaterials.push_back(Material::Shared(n));
}

} // namespace Engine
