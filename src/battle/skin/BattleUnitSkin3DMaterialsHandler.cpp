/*
 * Swaps the materials and property blocks of a skin's renderers between the items set up in data.
 * SetMaterialType finds the first item of a type, records its position in `selected` and applies
 * it to the renderers; Refresh later pushes only the block of that selected item again. Callers
 * edit a block through GetBlock and then call Refresh to show the change. The renderer list is
 * gathered once and shared by switching, refreshing and measuring bounds.
 */
#include "battle/skin/BattleUnitSkin3DMaterialsHandler.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

const std::vector<Engine::Renderer*>& BattleUnitSkin3DMaterialsHandler::Renderers() const
{
    // Found on first need: a template's parts exist only once its whole tree is built.
    if (!found)
    {
        // Set even if nothing is found, so the search runs once and renderers added later are not
        // picked up. Listed paths that lead to no renderer are skipped without a log.
        found = true;
        if (renderers.empty())
            rendererList = GetObject()->GetComponentsInChildren<Engine::Renderer>(true);
        else
            for (const auto& path : renderers)
                if (Engine::Object* o = path.empty() ? GetObject() : GetObject()->Find(path))
                    if (auto* r = o->GetComponent<Engine::Renderer>()) rendererList.push_back(r);
    }
    return rendererList;
}

BattleUnitSkin3DMaterialsHandler::MaterialType BattleUnitSkin3DMaterialsHandler::SelectedType() const
{
    // A negative index means nothing has been selected yet, which reads as Default.
    return selected < 0 ? MaterialType::Default : materials[static_cast<size_t>(selected)].type;
}

BattleUnitSkin3DMaterialsHandler::MaterialItem* BattleUnitSkin3DMaterialsHandler::FindItemByType(MaterialType type)
{
    for (auto& item : materials)
        if (item.type == type) return &item;
    Engine::Log::Error(Engine::Format(NotFoundText, static_cast<int32_t>(type)));
    return nullptr;
}

Engine::MaterialPropertyBlock* BattleUnitSkin3DMaterialsHandler::GetBlock(MaterialType type)
{
    MaterialItem* item = FindItemByType(type);
    // Points into the materials vector, so it is valid only while that vector is not resized.
    return item ? &item->Block() : nullptr;
}

void BattleUnitSkin3DMaterialsHandler::Apply(Engine::Renderer& renderer, MaterialItem& item) const
{
    // Materials are matched by slot: a renderer with 2 materials and an item with 3 can't be
    // paired, so that renderer keeps its materials and block.
    if (renderer.SharedMaterials().size() != item.materials.size())
    {
        Engine::Log::Error(CountMismatchText);
        return;
    }
    MakeShared(item);
    renderer.SetSharedMaterials(item.shared);
    renderer.SetPropertyBlock(item.block);
}

void BattleUnitSkin3DMaterialsHandler::MakeShared(MaterialItem& item)
{
    // Equal counts mean the list is already built; a name changed later without changing the count
    // is not noticed.
    if (item.shared.size() == item.materials.size()) return;
    item.shared.clear();
    for (const auto& name : item.materials)
        item.shared.push_back(std::make_shared<const Engine::Material>(Engine::Material{name}));
}

void BattleUnitSkin3DMaterialsHandler::SetMaterialType(MaterialType type)
{
    MaterialItem* item = FindItemByType(type);
    if (!item) return;
    // The item lies inside the vector, so the pointer difference is its index.
    const int32_t index = static_cast<int32_t>(item - materials.data());
    // Selecting the current item again does nothing, so edits to its block need Refresh.
    if (index == selected) return;
    selected = index;
    for (Engine::Renderer* r : Renderers())
        Apply(*r, *item);
}

void BattleUnitSkin3DMaterialsHandler::Refresh()
{
    if (selected < 0) return;
    MaterialItem& item = materials[static_cast<size_t>(selected)];
    for (Engine::Renderer* r : Renderers())
    {
        // The same test as in Apply, so a renderer that was refused the item's materials doesn't
        // get its block either.
        if (r->SharedMaterials().size() != item.materials.size())
        {
            Engine::Log::Error(CountMismatchText);
            continue;
        }
        r->SetPropertyBlock(item.block);
    }
}

Engine::Bounds BattleUnitSkin3DMaterialsHandler::GetRenderersBounds() const
{
    const auto& list = Renderers();
    if (list.empty()) return Engine::Bounds();
    // Starting from a real renderer keeps a default box out of the union.
    Engine::Bounds b = list.front()->WorldBounds();
    for (size_t i = 1; i < list.size(); ++i)
        b.Encapsulate(list[i]->WorldBounds());
    return b;
}

void BattleUnitSkin3DMaterialsHandler::OnCreate()
{
    for (auto& item : materials)
        MakeShared(item);
}

// A skin last left on Dissolve gets its normal materials back when it is activated again.
void BattleUnitSkin3DMaterialsHandler::OnActivate() { SetMaterialType(MaterialType::Default); }

} // namespace BattleCore
