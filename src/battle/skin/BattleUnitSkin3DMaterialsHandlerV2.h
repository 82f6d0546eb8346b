#pragma once
// The materials handler for models whose renderers take different material
// lists: each visual entity of a type gives every one of its renderers (by
// path below the handler) that renderer's own list, and the entity's block.

#include <string>
#include <vector>

#include "battle/skin/BattleUnitSkin3DMaterialsHandler.h"

namespace BattleCore
{

class BattleUnitSkin3DMaterialsHandlerV2 : public BattleUnitSkin3DMaterialsHandler
{
  public:
    struct RendererEntity
    {
        std::string renderer;
        std::vector<std::string> materials;
        KELVO_RECORD(RendererEntity, KELVO_FIELD(renderer), KELVO_FIELD(materials))
    };
    struct VisualEntity
    {
        MaterialType type = MaterialType::Default;
        std::vector<RendererEntity> rendererEntities;
        Engine::MaterialPropertyBlock& Block() { return block; }
        KELVO_RECORD(VisualEntity, KELVO_FIELD(type), KELVO_FIELD(rendererEntities))

      private:
        Engine::MaterialPropertyBlock block;
    };

    BattleUnitSkin3DMaterialsHandlerV2() = default;
    BattleUnitSkin3DMaterialsHandlerV2(const BattleUnitSkin3DMaterialsHandlerV2&) = default;

    std::vector<VisualEntity> visualEntities;

    MaterialType SelectedType() const override;
    Engine::MaterialPropertyBlock* GetBlock(MaterialType type) override;
    void SetMaterialType(MaterialType type) override;
    // Sets the entity's block on each entry's renderer, without a count test.
    void Refresh() override;
    void OnActivate() override;

  private:
    VisualEntity* Find(MaterialType type);
    Engine::Renderer* RendererAt(const std::string& path) const;

    int32_t selectedEntity = -1;

    KELVO_RECORD_DERIVED(BattleUnitSkin3DMaterialsHandlerV2, BattleUnitSkin3DMaterialsHandler,
                         KELVO_FIELD(visualEntities))
};

} // namespace BattleCore
