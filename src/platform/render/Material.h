#pragma once
// Material floats: the per-renderer override block and the material itself.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Engine
{

// Per-renderer overrides of material floats, by Shader::PropertyToID id.
class MaterialPropertyBlock
{
  public:
    void SetFloat(int32_t id, float value) { floats[id] = value; }
    // 0 for a float never set.
    float GetFloat(int32_t id) const;
    bool HasFloat(int32_t id) const { return floats.count(id) != 0; }
    bool IsEmpty() const { return floats.empty(); }
    void Clear() { floats.clear(); }
    bool operator==(const MaterialPropertyBlock& other) const { return floats == other.floats; }

  private:
    std::map<int32_t, float> floats;
};

// A material as content: its name and, headless, only its float properties
// (by Shader::PropertyToID id). Shared materials are const; a component that
// animates a property draws through its own copy (Instantiate), so the shared
// one stays as the content gave it.
struct Material
{
    explicit Material(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    void SetFloat(int32_t id, float value) { floats.SetFloat(id, value); }
    // 0 for a float never set.
    float GetFloat(int32_t id) const { return floats.GetFloat(id); }
    bool HasFloat(int32_t id) const { return floats.HasFloat(id); }
    // A copy of its own, with the same name and properties.
    static std::shared_ptr<Material> Instantiate(const Material& source) { return std::make_shared<Material>(source); }

  private:
    MaterialPropertyBlock floats;
};
using MaterialPtr = std::shared_ptr<const Material>;

} // namespace Engine
