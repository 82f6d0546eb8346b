#pragma once
// The vertex list a UI graphic builds its mesh into: vertices (position, normal,
// tangent, 8-bit colour, texture coordinates) and triangles over them. Mesh
// modifiers (IMeshModifier) read and rewrite the vertices after the graphic has
// built them.

#include <cstdint>
#include <vector>

#include "platform/math/Color32.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Engine
{

struct UIVertex
{
    Vector3 position;
    Vector3 normal{0.0f, 0.0f, -1.0f};
    Vector3 tangent{1.0f, 0.0f, 0.0f};
    float tangentW = -1.0f;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;

    static UIVertex Simple(Vector3 position, Color32 color, Vector2 uv)
    {
        UIVertex v;
        v.position = position;
        v.color = color;
        v.uv0 = uv;
        return v;
    }
};

class VertexHelper
{
  public:
    int CurrentVertCount() const { return static_cast<int>(vertices.size()); }
    int CurrentIndexCount() const { return static_cast<int>(indices.size()); }
    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    void AddVert(const UIVertex& v) { vertices.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv)
    {
        vertices.push_back(UIVertex::Simple(position, color, uv));
    }
    void AddTriangle(int a, int b, int c)
    {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    // Four vertices in order and the two triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4])
    {
        int start = CurrentVertCount();
        for (const UIVertex& v : quad)
            AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    // Copies vertex i into v; an index out of range leaves v unchanged.
    void PopulateUIVertex(UIVertex& v, int i) const
    {
        if (i >= 0 && i < CurrentVertCount()) v = vertices[static_cast<size_t>(i)];
    }
    // Replaces vertex i; an index out of range is ignored.
    void SetUIVertex(const UIVertex& v, int i)
    {
        if (i >= 0 && i < CurrentVertCount()) vertices[static_cast<size_t>(i)] = v;
    }
    const std::vector<UIVertex>& Vertices() const { return vertices; }
    const std::vector<int>& Indices() const { return indices; }

  private:
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
};

} // namespace Engine
