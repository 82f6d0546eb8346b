#pragma once
// A mesh as a record: vertices, texture coordinates and triangle indices,
// headless (nothing is uploaded or drawn). Writers clear it, then assign the
// lists; every clear and assignment counts as a write, so a caller that must
// leave a mesh untouched can be checked. Every live mesh can be listed
// (LoadedInMemory::All), and a name in content data is the one shared mesh of
// that name. Main thread only, but for creation and destruction.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/LoadedInMemory.h"

namespace Engine
{

class Mesh : public std::enable_shared_from_this<Mesh>, public LoadedInMemory<Mesh>
{
  public:
    explicit Mesh(std::string name = {}) : name(std::move(name)) {}

    std::string name;

    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<Vector2>& UVs() const { return uvs; }
    // Three indices into the vertices per triangle.
    const std::vector<int32_t>& Triangles() const { return triangles; }
    void SetVertices(const std::vector<Vector3>& value);
    void SetUVs(const std::vector<Vector2>& value);
    void SetTriangles(const std::vector<int32_t>& value);
    // Empties the three lists.
    void Clear();
    // Clears and assignments so far.
    int64_t Writes() const { return writes; }

  private:
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int32_t> triangles;
    int64_t writes = 0;
};
using MeshPtr = std::shared_ptr<Mesh>;

// Holds the mesh its object's mesh renderer draws.
class MeshFilter : public Component
{
  public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter&) = default;

    // Shared with every holder of the same mesh: writing to it changes them all.
    const MeshPtr& SharedMesh() const { return sharedMesh; }
    void SetSharedMesh(MeshPtr value) { sharedMesh = std::move(value); }
    // By name, as content data gives it (empty: none).
    std::string MeshName() const { return sharedMesh ? sharedMesh->name : std::string(); }
    void SetMeshName(const std::string& meshName);

  private:
    MeshPtr sharedMesh;
};

} // namespace Engine
