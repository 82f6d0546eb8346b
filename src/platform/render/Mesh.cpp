/*
 * Replaces a mesh's lists whole, counting each call as a write, and lets a mesh filter pick its
 * mesh by name.
 */
#include "platform/render/Mesh.h"

namespace Engine
{

void Mesh::SetVertices(const std::vector<Vector3>& value)
{
    vertices = value;
    ++writes;
}

void Mesh::SetUVs(const std::vector<Vector2>& value)
{
    uvs = value;
    ++writes;
}

void Mesh::SetTriangles(const std::vector<int32_t>& value)
{
    triangles = value;
    ++writes;
}

void Mesh::Clear()
{
    vertices.clear();
    uvs.clear();
    triangles.clear();
    ++writes;
}

void MeshFilter::SetMeshName(const std::string& meshName)
{
    // Shared would make a mesh even for an empty name, hence the null here.
    sharedMesh = meshName.empty() ? nullptr : Mesh::Shared(meshName);
}

} // namespace Engine
