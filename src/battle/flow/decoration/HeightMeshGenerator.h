#pragma once
// A flat strip mesh of a set length (a ribbon along the ground): one unit wide
// (x 0 to 1, y 0), from z = 0 to z = height, cut into unit quads with the last
// one shortened and textured once per unit of length. Scene builders set the
// flags: `generate` once, `continuous` every frame, `clear` to start the next
// generation from empty lists. The mesh filter is the one at the path `mf`
// below the object (empty: the object's own); its shared mesh is rewritten.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

class HeightMeshGenerator : public Engine::Component
{
  public:
    // The strip's lists, kept between lengths: a new length rewrites the former
    // last quad and what follows, and earlier vertices stay as they are.
    class Generator
    {
      public:
        std::vector<Engine::Vector3> vertices;
        std::vector<Engine::Vector2> uvs;
        std::vector<int32_t> triangles;
        int32_t lastQuads = 0;
        float lastLength = 0;

        // The strip for `length` (below 0: 0) into the lists, then into the
        // mesh (cleared, then assigned; none: the lists only). The same
        // length as last time touches nothing.
        void Update(float length, Engine::Mesh* mesh);
    };

    HeightMeshGenerator() = default;
    HeightMeshGenerator(const HeightMeshGenerator& other)
        : Component(other), height(other.height), mf(other.mf), generate(other.generate),
          continuous(other.continuous), clear(other.clear)
    {
    }

    float height = 0;
    std::string mf;
    std::shared_ptr<Generator> gen;
    bool generate = false;
    bool continuous = false;
    bool clear = false;

    Engine::MeshFilter* Filter() const { return filter.Get(); }

    void OnFirstFrame() override;
    void OnFrame() override;

    KELVO_RECORD(HeightMeshGenerator, KELVO_FIELD(height), KELVO_FIELD(mf), KELVO_FIELD(generate),
                 KELVO_FIELD(continuous), KELVO_FIELD(clear))

  private:
    Engine::Handle<Engine::MeshFilter> filter;
};
