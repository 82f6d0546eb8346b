/*
 * Hands out rows that are copies of one template and takes them back for reuse. Pull takes the
 * most recently parked row, or copies the template when none is left, and adds it to the active
 * list; Push moves it back to the parked list. Activate drives both to reach a wanted number of
 * rows. Start-up has to precede the first pull, so Pull and Activate ask for it themselves.
 */
#include "foundation/ui/UIPool.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/engine/Runtime.h"

namespace Kelvo::UI
{

using namespace Engine;

// The row lists and the started flag are not copied, so a copied pool goes through its own
// start-up.
UIPool::UIPool(const UIPool& other)
    : Component(other), sample(other.sample), pool_on(other.pool_on), pool_off(other.pool_off),
      useSample(other.useSample), appendOffset(other.appendOffset)
{
}

void UIPool::RemapReferences(const CloneMap& map)
{
    sample = map.Remap(sample);
    pool_on = map.Remap(pool_on);
    pool_off = map.Remap(pool_off);
}

void UIPool::OnCreate()
{
    EnsureStarted();
}

void UIPool::EnsureStarted()
{
    Row* templateRow = sample.Get();
    // The flag is set only once a template exists, so a call without one leaves start-up to be
    // tried again.
    if (started || !templateRow) return;
    started = true;
    if (useSample)
    {
        items_all.push_back(sample);
        // The template is not in the active list yet, so Push only parks it, ready for the first
        // Pull.
        Push(templateRow);
    }
    else if (Row* park = pool_on.Get())
        templateRow->GetObject()->SetParent(park->GetObject(), false);
}

UIPool::Row* UIPool::operator[](int32_t index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("UIPool[" + std::to_string(index) + "] outside 0.." +
                                std::to_string(Count() - 1));
    // The result is null when the row was destroyed while in use, since its entry still counts.
    return items_active[static_cast<size_t>(index)].Get();
}

UIPool::Row* UIPool::Pull(Row* parent)
{
    EnsureStarted();
    if (!parent) parent = pool_off.Get();
    Object* parentObject = parent ? parent->GetObject() : nullptr;
    Row* row = nullptr;
    while (!row && !items_pool.empty())
    {
        row = items_pool.back().Get(); // a row destroyed while parked is skipped
        items_pool.pop_back();
    }
    if (!row)
    {
        Row* templateRow = sample.Get();
        if (!templateRow) return nullptr;
        Object* copy = GetObject()->GetRuntime().Instantiate(*templateRow->GetObject(), parentObject);
        copy->SetLocalScale(templateRow->GetObject()->LocalScale());
        row = RectTransform::Of(copy);
        if (!row) row = copy->AddComponent<RectTransform>();
        items_all.push_back(Handle<Row>(row));
    }
    row->GetObject()->SetParent(parentObject, false);
    // The row is already a child here and is part of the count. With 5 children and an offset of 1
    // it goes to index 5 - 1 - 1 = 3, leaving one sibling after it.
    if (appendOffset > 0 && parentObject)
        row->GetObject()->SetSiblingIndex(parentObject->ChildCount() - appendOffset - 1);
    row->NotifyResizes();
    items_active.push_back(Handle<Row>(row));
    return row;
}

void UIPool::Push(Row* row)
{
    if (!row) return;
    auto it = std::find_if(items_active.begin(), items_active.end(),
                           [row](const Handle<Row>& h) { return h.Get() == row; });
    if (it != items_active.end()) items_active.erase(it);
    items_pool.push_back(Handle<Row>(row));
    Row* park = pool_on.Get();
    row->GetObject()->SetParent(park ? park->GetObject() : nullptr, false);
}

void UIPool::Activate(int32_t count, Row* parent)
{
    EnsureStarted();
    // Pull gives null when no parked row is left and the template is missing; without this return
    // the loop would not end.
    while (Count() < count)
        if (!Pull(parent)) return;
    // Rows leave from the back, so going from 5 to 3 pushes index 4, then 3, and the earliest
    // pulled rows stay.
    while (Count() > count)
    {
        Row* last = items_active.back().Get();
        // Push ignores null, so a dead entry has to be removed here or the count would never fall.
        if (!last)
        {
            items_active.pop_back(); // destroyed while in use
            continue;
        }
        Push(last);
    }
}

void UIPool::Iterate(const std::function<void(int32_t, Row*)>& loop) const
{
    // Looping over a copy lets the callback pull or push rows without upsetting the iteration. A
    // row destroyed meanwhile is passed as null.
    std::vector<Handle<Row>> snapshot = items_active;
    for (size_t i = 0; i < snapshot.size(); ++i)
        loop(static_cast<int32_t>(i), snapshot[i].Get());
}

void UIPool::IterateAll(const std::function<void(int32_t, Row*)>& loop) const
{
    std::vector<Handle<Row>> snapshot = items_all;
    for (size_t i = 0; i < snapshot.size(); ++i)
        loop(static_cast<int32_t>(i), snapshot[i].Get());
}

} // namespace Kelvo::UI
