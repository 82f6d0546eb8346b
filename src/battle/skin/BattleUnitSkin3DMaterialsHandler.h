#pragma once
// Switches a skin model's material set: default, dissolve (after death),
// target highlight (while targeted) and get-hit (flash). Each item gives every
// renderer the item's full material list and the item's property block, which
// the scene unit animates through shader property ids.
//
// From data: `renderers` lists renderer objects by path below the handler
// (empty: every renderer below it); `materials` the items, their materials by
// name.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/math/Bounds.h"
#include "platform/render/Renderer.h"

namespace BattleCore
{

class BattleUnitSkin3DMaterialsHandler : public Engine::Component
{
  public:
    enum class MaterialType : int32_t
    {
        Default = 0,
        Dissolve = 1,
        TargetHighlight = 2,
        GetHit = 3,
    };

    struct MaterialItem
    {
        MaterialType type = MaterialType::Default;
        std::vector<std::string> materials;
        // Created on first read.
        Engine::MaterialPropertyBlock& Block() { return block; }

        KELVO_RECORD(MaterialItem, KELVO_FIELD(type), KELVO_FIELD(materials))

      private:
        friend class BattleUnitSkin3DMaterialsHandler;
        Engine::MaterialPropertyBlock block;
        std::vector<Engine::MaterialPtr> shared;
    };

    static constexpr const char* CountMismatchText = "Renderer and material item have a different number of materials!";
    static constexpr const char* NotFoundText = "FindItemByType({0}) NOT found!";

    BattleUnitSkin3DMaterialsHandler() = default;
    BattleUnitSkin3DMaterialsHandler(const BattleUnitSkin3DMaterialsHandler&) = default;

    std::vector<std::string> renderers;
    std::vector<MaterialItem> materials;

    virtual MaterialType SelectedType() const;
    // The block of the first item of that type; null (logged) when none.
    virtual Engine::MaterialPropertyBlock* GetBlock(MaterialType type);
    virtual void SetMaterialType(MaterialType type);
    // Re-applies the selected item's block (after the caller changed it).
    virtual void Refresh();
    // The first renderer's bounds grown over the others'.
    Engine::Bounds GetRenderersBounds() const;
    const std::vector<Engine::Renderer*>& Renderers() const;

    // Every item's shared materials are made here, so a unit's first death
    // (its dissolve) makes none.
    void OnCreate() override;
    void OnActivate() override;

  private:
    MaterialItem* FindItemByType(MaterialType type);
    static void MakeShared(MaterialItem& item);
    void Apply(Engine::Renderer& renderer, MaterialItem& item) const;

    int32_t selected = -1;
    mutable bool found = false;
    mutable std::vector<Engine::Renderer*> rendererList;

    KELVO_RECORD(BattleUnitSkin3DMaterialsHandler, KELVO_FIELD(renderers), KELVO_FIELD(materials))
};

} // namespace BattleCore
