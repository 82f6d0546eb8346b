/*
 * Keeps two process-wide lists of raw pointers, each paired with a handle that tells whether a
 * tracked item still lives, and prunes dead entries before reading them. Focus moves by pushing an
 * item or by popping down through it, with a notice to the items that lose or regain the top
 * place. The suspend list also removes from the end, then resumes layers from newest to oldest.
 */
#include "foundation/ui/Focuser.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Kelvo::UI
{

using Engine::Log;

std::string ItemText(const void* item, const Engine::Trackable* trackable)
{
    if (auto* c = dynamic_cast<const Engine::Component*>(trackable); c && c->GetObject())
        return c->GetObject()->Name();
    return item ? "item" : "null";
}

namespace
{
using FocusEntry = Detail::ListEntry<IFocus>;
using SuspendEntry = Detail::ListEntry<ISuspendable>;

std::vector<FocusEntry>& FocusStack()
{
    static std::vector<FocusEntry> stack;
    return stack;
}

std::vector<SuspendEntry>& SuspendList()
{
    static std::vector<SuspendEntry> list;
    return list;
}

template <typename E> void Prune(std::vector<E>& list)
{
    list.erase(std::remove_if(list.begin(), list.end(), [](const E& e) { return !e.Alive(); }), list.end());
}

template <typename T> std::string Describe(T* item)
{
    // An item need not be Trackable; the cast then gives null and ItemText falls back to a fixed
    // word.
    return ItemText(item, dynamic_cast<const Engine::Trackable*>(item));
}
} // namespace

void Focuser::Focus(IFocus* item, bool focus)
{
    auto& stack = FocusStack();
    Prune(stack);
    if (!item) return;
    auto it =
        std::find_if(stack.begin(), stack.end(), [item](const FocusEntry& e) { return e.item == item; });
    if (focus)
    {
        if (it != stack.end())
        {
            Log::Error(Engine::Format(AlreadyInListError, Describe(item), focus));
            return;
        }
        if (!stack.empty()) stack.back().item->OnFocusChanged(false);
        stack.emplace_back(item);
        item->OnFocusChanged(true);
        return;
    }
    if (it == stack.end())
    {
        Log::Error(Engine::Format(NotInListError, Describe(item), focus));
        return;
    }
    // Removing an item also removes everything above it. With A, B, C from bottom to top, removing
    // B tells C and then B false, and A gets true afterwards. Each entry is popped before its
    // callback runs.
    while (!stack.empty())
    {
        FocusEntry top = stack.back();
        stack.pop_back();
        if (top.Alive()) top.item->OnFocusChanged(false);
        if (top.item == item) break;
    }
    // A callback in the loop may have destroyed the next item, so the stack is pruned again before
    // its top is called.
    Prune(stack);
    if (!stack.empty()) stack.back().item->OnFocusChanged(true);
}

void Focuser::RefreshCurrentHierarhy()
{
    auto& stack = FocusStack();
    Prune(stack);
    std::vector<FocusEntry> snapshot = stack;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (it->Alive()) it->item->OnFocusChanged(true);
}

std::vector<IFocus*> Focuser::items()
{
    auto& stack = FocusStack();
    Prune(stack);
    std::vector<IFocus*> out;
    for (const auto& e : stack)
        out.push_back(e.item);
    return out;
}

bool Focuser::Contains(const IFocus* item)
{
    auto list = items();
    return std::find(list.begin(), list.end(), item) != list.end();
}

void Focuser::Clear()
{
    FocusStack().clear();
}

void Suspender::Add(ISuspendable* item)
{
    auto& list = SuspendList();
    Prune(list);
    if (!item) return;
    if (item->IsSuspendable())
    {
        // Layers that are already suspended are called again, so Suspend can arrive repeatedly
        // without an Unsuspend in between.
        std::vector<SuspendEntry> snapshot = list;
        for (const auto& e : snapshot)
            if (e.Alive()) e.item->Suspend();
    }
    list.emplace_back(item);
}

void Suspender::Remove(ISuspendable* item)
{
    auto& list = SuspendList();
    Prune(list);
    auto it =
        std::find_if(list.begin(), list.end(), [item](const SuspendEntry& e) { return e.item == item; });
    if (it == list.end())
    {
        Log::Error(Engine::Format(NotInListError, Describe(item)));
        return;
    }
    // Later entries go together with the item, and none of them gets a call here.
    list.erase(it, list.end());
    std::vector<SuspendEntry> snapshot = list;
    for (auto r = snapshot.rbegin(); r != snapshot.rend(); ++r)
    {
        if (!r->Alive()) continue;
        r->item->Unsuspend();
        // With A suspendable, B not, and C removed, B is resumed first and then A. The walk ends
        // there, since adding A had suspended the layers below it.
        if (r->item->IsSuspendable()) break;
    }
}

std::vector<ISuspendable*> Suspender::navigation()
{
    auto& list = SuspendList();
    Prune(list);
    std::vector<ISuspendable*> out;
    for (const auto& e : list)
        out.push_back(e.item);
    return out;
}

void Suspender::Clear()
{
    SuspendList().clear();
}

} // namespace Kelvo::UI
