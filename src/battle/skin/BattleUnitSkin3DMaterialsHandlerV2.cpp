/*
 * Switches a model between sets of materials and feeds shader values to its renderers.
 * SetMaterialType finds the entity of a type, records its index in selectedEntity and gives the
 * renderers their lists and the entity's block. Later value changes go into the block from
 * GetBlock and reach the renderers through Refresh, which works on the selected entity.
 */
#include "battle/skin/BattleUnitSkin3DMaterialsHandlerV2.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

BattleUnitSkin3DMaterialsHandlerV2::VisualEntity* BattleUnitSkin3DMaterialsHandlerV2::Find(MaterialType type)
{
    for (auto& e : visualEntities)
        if (e.type == type) return &e;
    Engine::Log::Error(Engine::Format(NotFoundText, static_cast<int32_t>(type)));
    return nullptr;
}

Engine::Renderer* BattleUnitSkin3DMaterialsHandlerV2::RendererAt(const std::string& path) const
{
    Engine::Object* o = path.empty() ? GetObject() : GetObject()->Find(path);
    return o ? o->GetComponent<Engine::Renderer>() : nullptr;
}

BattleUnitSkin3DMaterialsHandlerV2::MaterialType BattleUnitSkin3DMaterialsHandlerV2::SelectedType() const
{
    return selectedEntity < 0 ? MaterialType::Default : visualEntities[static_cast<size_t>(selectedEntity)].type;
}

Engine::MaterialPropertyBlock* BattleUnitSkin3DMaterialsHandlerV2::GetBlock(MaterialType type)
{
    VisualEntity* e = Find(type);
    return e ? &e->Block() : nullptr;
}

void BattleUnitSkin3DMaterialsHandlerV2::SetMaterialType(MaterialType type)
{
    VisualEntity* e = Find(type);
    if (!e) return;
    // Find returns a pointer into visualEntities, so the subtraction yields its index.
    const int32_t index = static_cast<int32_t>(e - visualEntities.data());
    // Selecting the current entity again applies nothing; a changed block needs Refresh.
    if (index == selectedEntity) return;
    selectedEntity = index;
    for (const RendererEntity& entry : e->rendererEntities)
    {
        Engine::Renderer* r = RendererAt(entry.renderer);
        if (!r) continue;
        // A mismatch skips this renderer alone, which keeps its old materials, while the entity
        // stays selected.
        if (r->SharedMaterials().size() != entry.materials.size())
        {
            Engine::Log::Error(CountMismatchText);
            continue;
        }
        r->SetMaterialNames(entry.materials);
        r->SetPropertyBlock(e->Block());
    }
}

void BattleUnitSkin3DMaterialsHandlerV2::Refresh()
{
    if (selectedEntity < 0) return;
    VisualEntity& e = visualEntities[static_cast<size_t>(selectedEntity)];
    for (const RendererEntity& entry : e.rendererEntities)
        if (Engine::Renderer* r = RendererAt(entry.renderer)) r->SetPropertyBlock(e.Block());
}

void BattleUnitSkin3DMaterialsHandlerV2::OnActivate() { SetMaterialType(MaterialType::Default); }

} // namespace BattleCore
