/*
 * Builds a flat strip mesh of a given length and rebuilds it as the length changes. OnFirstFrame
 * resolves the mesh filter, and OnFrame turns the flags into calls of Generator::Update, which
 * edits its kept lists and then writes them whole to the shared mesh. The generator is created on
 * the first request and dropped by `clear`, which leaves the mesh as it was.
 */
#include "battle/flow/decoration/HeightMeshGenerator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"

namespace
{

// Vertex i of a strip of `quads` quads: corners 0 and 1 at the quad's near
// edge, 2 and 3 at its far edge, which on a shortened last quad is the
// length itself, with v its fractional part.
void Corner(int32_t i, int32_t quads, float length, Engine::Vector3& position, Engine::Vector2& uv)
{
    // For length 2.5 there are 3 quads; vertex 10 is in quad 2 at the far edge, so its z is 2.5
    // instead of 3 and its v is 0.5, which cuts the texture off instead of squeezing it.
    const int32_t quad = i / 4;
    const bool far = i % 4 >= 2;
    const float fraction = length - std::floor(length);
    const bool shortened = fraction > 0 && quad == quads - 1;
    const float x = float(i % 2);
    position = Engine::Vector3(x, 0, !far ? float(quad) : (shortened ? length : float(quad + 1)));
    uv = Engine::Vector2(x, !far ? 0.0f : (shortened ? fraction : 1.0f));
}

int32_t TriangleIndex(int32_t k)
{
    // The two triangles share the edge from corner 1 to corner 2 and wind the same way, so both
    // face the same side. Index 7 gives 4 * 1 + 0 = 4, the first corner of quad 1.
    static constexpr int32_t Offsets[6] = {1, 0, 2, 1, 2, 3};
    return 4 * (k / 6) + Offsets[k % 6];
}

} // namespace

void HeightMeshGenerator::Generator::Update(float length, Engine::Mesh* mesh)
{
    // A negative length would give a negative quad count.
    length = std::max(length, 0.0f);
    if (length == lastLength) return;
    const float whole = std::floor(length);
    const int32_t quads = int32_t(whole) + (length > whole ? 1 : 0);
    const size_t vertexCount = size_t(quads) * 4;
    if (quads != lastQuads)
    {
        Engine::Vector3 position;
        Engine::Vector2 uv;
        // An index depends only on its place in the list, so shrinking just cuts the tail and
        // growing just appends.
        if (vertices.size() > vertexCount) vertices.resize(vertexCount);
        if (uvs.size() > vertexCount) uvs.resize(vertexCount);
        while (vertices.size() < vertexCount)
        {
            Corner(int32_t(vertices.size()), quads, length, position, uv);
            vertices.push_back(position);
        }
        while (uvs.size() < vertexCount)
        {
            Corner(int32_t(uvs.size()), quads, length, position, uv);
            uvs.push_back(uv);
        }
        const size_t indexCount = size_t(quads) * 6;
        if (triangles.size() > indexCount) triangles.resize(indexCount);
        while (triangles.size() < indexCount)
            triangles.push_back(TriangleIndex(int32_t(triangles.size())));
    }
    // The start lies a little before the last quad both lengths share, because that quad's far
    // edge may change from shortened to full or back. Going from 3 to 5 quads starts at vertex 6,
    // so the former last quad (8 to 11) is recomputed. With no earlier quads the max gives 0.
    for (int32_t i = std::max(0, 4 * std::min(lastQuads, quads) - 6); i < int32_t(vertexCount); ++i)
        Corner(i, quads, length, vertices[size_t(i)], uvs[size_t(i)]);
    lastLength = length;
    lastQuads = quads;
    if (!mesh) return;
    // Clearing first keeps old triangles from referring to vertices that a shorter strip no longer
    // has.
    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
}

void HeightMeshGenerator::OnFirstFrame()
{
    Engine::Object* at = mf.empty() ? GetObject() : GetObject()->Find(mf);
    filter = Engine::Handle<Engine::MeshFilter>(at ? at->GetComponent<Engine::MeshFilter>() : nullptr);
}

void HeightMeshGenerator::OnFrame()
{
    if (continuous) generate = true;
    if (generate)
    {
        if (!gen) gen = std::make_shared<Generator>();
        generate = false;
        Engine::MeshFilter* target = filter.Get();
        gen->Update(height, target ? target->SharedMesh().get() : nullptr);
    }
    // Handled after `generate`, so with both flags set the strip is still built from the old
    // lists, which are dropped afterwards.
    if (clear)
    {
        gen.reset();
        clear = false;
    }
}
