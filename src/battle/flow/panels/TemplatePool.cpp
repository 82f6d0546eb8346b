/*
 * Builds a row pool around a switched-off parking object and spaces the rows in use.
 */
#include "battle/flow/panels/TemplatePool.h"

#include <string>

#include "foundation/services/ResourceManager.h"
#include "foundation/ui/UIPool.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::UI
{

Kelvo::UI::UIPool* MakeTemplatePool(Engine::Object& owner, std::string_view templateName,
                                    Engine::RectTransform* rowsParent, std::string_view parkName)
{
    if (templateName.empty()) return nullptr;
    Engine::Object* sample = Kelvo::ResourceManager::Instantiate(templateName, Kelvo::ResourceType::MiscTemplate);
    Engine::RectTransform* sampleRow = sample ? Engine::RectTransform::Of(sample) : nullptr;
    // Returning before the park is made leaves no empty child on the owner.
    if (!sampleRow) return nullptr;
    Engine::RectTransform* park = Engine::RectTransform::Create(std::string(parkName), &owner);
    // Switched off before the sample moves in, so whatever is parked below it is inactive.
    park->GetObject()->SetActive(false);
    sample->SetParent(park->GetObject(), false);
    auto* pool = park->GetObject()->AddComponent<Kelvo::UI::UIPool>();
    pool->useSample = false;
    // pool_on takes the parking object and pool_off the parent of the rows in use.
    pool->pool_on = park;
    pool->pool_off = rowsParent;
    pool->sample = sampleRow;
    return pool;
}

void LayOutRows(const Kelvo::UI::UIPool& pool, float spacing)
{
    float x = 0;
    pool.Iterate([&](int32_t, Engine::RectTransform* row) {
        if (!row) return;
        row->SetAnchoredPosition(Engine::Vector2(x, row->AnchoredPosition().y));
        // Scaled width counts: a row 100 wide at scale 0.5 with spacing 10 puts the next at 60.
        x += row->Width() * row->GetObject()->LocalScale().x + spacing;
    });
}

} // namespace Ravik::UI
