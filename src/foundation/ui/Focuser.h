#pragma once
// The process-wide focus stack shared by screens and popups: the item on top has
// the focus; the one under it is told when it loses and regains it. And the
// suspend list: a suspendable layer that finished showing suspends every layer
// listed before it, so that only the top layer is drawn.
//
// Both hold references only. An item that is a scene component and has been
// destroyed is dropped from the lists instead of being called.

#include <string>
#include <vector>

#include "platform/engine/Handle.h"

namespace Kelvo::UI
{

class IFocus
{
  public:
    virtual ~IFocus() = default;
    virtual void OnFocusChanged(bool focused) = 0;
};

class ISuspendable
{
  public:
    virtual ~ISuspendable() = default;
    virtual bool IsSuspendable() const = 0;
    virtual void Suspend() = 0;
    virtual void Unsuspend() = 0;
};

// How the lists name an item in their log lines: a component by its object's name.
std::string ItemText(const void* item, const Engine::Trackable* trackable);

namespace Detail
{
template <typename T> struct ListEntry
{
    T* item = nullptr;
    Engine::Handle<Engine::Trackable> life;
    bool tracked = false;

    explicit ListEntry(T* i) : item(i)
    {
        if (auto* t = dynamic_cast<Engine::Trackable*>(i))
        {
            life = Engine::Handle<Engine::Trackable>(t);
            tracked = true;
        }
    }
    bool Alive() const { return !tracked || life; }
};
} // namespace Detail

class Focuser
{
  public:
    static constexpr const char* AlreadyInListError = "Focuser.Focus({0}, {1}) already in the list!";
    static constexpr const char* NotInListError = "Focuser.Focus({0}, {1}) NOT in the list!";

    static void Focus(IFocus* item, bool focus);
    // Tells every item, top first, OnFocusChanged(true).
    static void RefreshCurrentHierarhy();
    // The stack, bottom first.
    static std::vector<IFocus*> items();
    static bool Contains(const IFocus* item);
    // Forgets every item without telling them (between test runs).
    static void Clear();
};

class Suspender
{
  public:
    static constexpr const char* NotInListError = "Suspender.Pop({0}) item not in the list";

    static void Add(ISuspendable* item);
    static void Remove(ISuspendable* item);
    // The list, oldest first.
    static std::vector<ISuspendable*> navigation();
    static void Clear();
};

} // namespace Kelvo::UI
