/*
 * Owns the scenes, their object trees and one flat list of components, and drives them frame by
 * frame. Step serves queued scene operations, gives first-frame calls, takes the fixed physics
 * steps, then runs frame callbacks, delayed calls, routines, tweens and late callbacks. Destroying
 * a non-template object only marks and queues it; RunSafePoint at the end of the frame runs its
 * last callbacks and frees it. Creation is batched too: between BeginCreation and EndCreation new
 * components wait, so their OnCreate sees the finished tree. Callbacks may create, destroy or
 * switch anything, so the loops work on handles, copies or an end index fixed beforehand.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <typeinfo>

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/DelayedCalls.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Tween.h"
#include "platform/content/BundleFile.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/Collisions.h"
#include "platform/physics/TriggerContacts.h"

namespace Engine
{
namespace
{
// Equals the last entry of LiveRuntimes(), or null when that is empty; the constructor and
// destructor keep the two in step.
Runtime* current = nullptr;
// Every live runtime in creation order; the newest is current. A runtime that
// goes away out of order leaves the stack, so current never names a dead one.
std::vector<Runtime*>& LiveRuntimes()
{
    static std::vector<Runtime*> live;
    return live;
}

// Physics steps tolerate this much rounding in the accumulator, so that a frame
// time equal to the fixed step gives exactly one step every frame.
constexpr double StepTolerance = 1e-9;
// Destroy callbacks may destroy further objects; the safe point settles them all
// but gives up on a chain that never ends.
constexpr int MaxSafePointRounds = 64;

// A hook shared by every runtime in the process; the token is the key for taking it out again.
struct GlobalHook
{
    int token;
    StartupTiming timing;
    std::string name;
    std::function<void()> hook;
};

std::vector<GlobalHook>& GlobalHooks()
{
    // A function-local static is built on first use, so hooks can be registered from static
    // initialisers in other translation units, whatever their order.
    static std::vector<GlobalHook> hooks;
    return hooks;
}
// Raised before use, so the first token is 1, and a number is not handed out again after its hook
// is removed.
int lastHookToken = 0;

// Takes the last path part and cuts it at its last dot: "Levels/Boss.v2.scene" gives "Boss.v2". A
// leading dot is not an extension, so ".hidden" stays whole.
std::string NameFromPath(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = last.find_last_of('.');
    if (dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
    return std::string(last);
}

// Keeps the folders, unlike NameFromPath: "Levels/Boss.scene" gives "Levels/Boss". A dot before
// the last slash belongs to a folder, so "v1.2/Boss" comes back unchanged.
std::string WithoutExtension(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash + 1))
        return std::string(path.substr(0, dot));
    return std::string(path);
}

// The first entry from `from` on with its bit set, or n (no bit is set at or
// past n).
inline size_t NextWithWork(const std::vector<uint64_t>& bits, size_t from, size_t n)
{
    size_t w = from >> 6;
    if (w >= bits.size()) return n;
    // Drops the entries below `from` in its own word: for 70 the word is 1 and the shift 6, which
    // hides entries 64 to 69.
    uint64_t word = bits[w] & (~uint64_t{0} << (from & 63));
    while (word == 0)
    {
        if (++w == bits.size()) return n;
        word = bits[w];
    }
    return (w << 6) + static_cast<size_t>(std::countr_zero(word));
}

// Keeps one failing callback from ending the frame or the loop around it: a std::exception is
// logged and the caller goes on. Anything thrown that is not a std::exception still passes
// through.
template <typename F> void Guarded(F&& f)
{
    try
    {
        f();
    }
    catch (const std::exception& e)
    {
        Log::Exception(e.what());
    }
}

// Depth first, an object's own components before those of its children, so callbacks run from the
// list reach parents first. Handles let the caller notice entries that die while it works through
// the list.
void CollectComponents(Object* o, std::vector<Handle<Component>>& out)
{
    for (int i = 0; i < o->ComponentCount(); ++i)
        out.emplace_back(o->ComponentAt(i));
    for (int i = 0; i < o->ChildCount(); ++i)
        CollectComponents(o->Child(i), out);
}
} // namespace

// ---------------------------------------------------------------------------
// Start-up hooks

int StartupHooks::Register(StartupTiming timing, std::string name, std::function<void()> hook)
{
    // Appended at the end, so hooks of the same timing run in the order they were registered.
    GlobalHooks().push_back({++lastHookToken, timing, std::move(name), std::move(hook)});
    return lastHookToken;
}

void StartupHooks::Unregister(int token)
{
    // An unknown or already removed token matches nothing and is ignored.
    std::erase_if(GlobalHooks(), [token](const GlobalHook& h) { return h.token == token; });
}

void StartupHookSet::Install(std::vector<Hook> hooks)
{
    if (Installed()) return;
    for (Hook& hook : hooks)
        tokens.push_back(StartupHooks::Register(hook.timing, std::move(hook.name), std::move(hook.run)));
}

// Takes out exactly the hooks this set put in. Clearing the tokens makes a second call do nothing.
void StartupHookSet::Uninstall()
{
    for (int token : tokens)
        StartupHooks::Unregister(token);
    tokens.clear();
}

// ---------------------------------------------------------------------------
// Construction

Runtime::Runtime()
    : routines(std::make_unique<RoutineScheduler>(*this)),
      invokes(std::make_unique<DelayedCalls>(*this)), tweens(std::make_unique<TweenRunner>(*this)),
      contacts(std::make_unique<TriggerContacts>()), collisions(std::make_unique<Collisions>())
{
    LiveRuntimes().push_back(this);
    current = this;
    // Kept outside `scenes`, so a single load does not empty it and SceneCount, SceneAt and
    // FindScene pass over it.
    persistentScene.reset(new Scene(*this, PersistentSceneName, PersistentSceneName));
    persistentScene->persistent = true;
    persistentScene->loaded = true;
    templateStore.reset(new Scene(*this, "Templates", "Templates"));
    templateStore->templates = true;
    // An empty but loaded scene, so that root objects have somewhere to go before Start or when it
    // is given no scene name.
    auto initial = std::unique_ptr<Scene>(new Scene(*this, InitialSceneName, InitialSceneName));
    initial->loaded = true;
    activeScene = initial.get();
    scenes.push_back(std::move(initial));
}

Runtime::~Runtime()
{
    inFrame = false;
    // OnDestroyed callbacks may create new roots, so sweeping and settling repeat until a sweep
    // finds none, up to the round limit.
    for (int round = 0; round < MaxSafePointRounds; ++round)
    {
        bool any = false;
        auto destroyAll = [&](Scene* s)
        {
            for (Object* root : s->Roots())
            {
                Destroy(root);
                any = true;
            }
        };
        for (size_t i = 0; i < scenes.size(); ++i)
            destroyAll(scenes[i].get());
        destroyAll(persistentScene.get());
        if (!any) break;
        RunSafePoint();
    }
    routines->StopEverything();
    invokes->CancelEverything();
    tweens->KillAll();
    // Templates are freed without callbacks. This runtime stays in the live list until the trees
    // are gone, so destructors calling the free functions below still find a runtime.
    templateStore->roots.clear();
    scenes.clear();
    persistentScene.reset();
    auto& live = LiveRuntimes();
    std::erase(live, this);
    // With A, B and C alive, deleting B leaves C current; deleting C then makes A current.
    current = live.empty() ? nullptr : live.back();
}

Runtime* Runtime::Current()
{
    return current;
}

// ---------------------------------------------------------------------------
// Start-up and frames

void Runtime::AddStartupHook(StartupTiming timing, std::function<void()> hook)
{
    hooks.emplace_back(timing, std::move(hook));
}

// Shared hooks run before this runtime's own. Both lists are copied first: a hook added during the
// pass is not run in it, and one removed during the pass still is.
void Runtime::RunHooks(StartupTiming timing)
{
    auto global = GlobalHooks(); // a hook may register or remove hooks
    for (auto& h : global)
        if (h.timing == timing && h.hook) Guarded(h.hook);
    auto own = hooks;
    for (auto& [t, hook] : own)
        if (t == timing && hook) Guarded(hook);
}

// The scene name is checked before `started` is set, so a call refused for an unknown scene can be
// repeated. With an empty name both hook timings still run, around the initial empty scene.
bool Runtime::Start(std::string_view firstScene)
{
    if (started)
    {
        Log::Error("Runtime.Start: already started");
        return false;
    }
    if (!firstScene.empty() && !Resolve(firstScene))
    {
        Log::Error(Format("Runtime.Start({0}): the scene is not registered", firstScene));
        return false;
    }
    started = true;
    RunHooks(StartupTiming::BeforeSceneLoad);
    if (!firstScene.empty()) LoadScene(firstScene, LoadSceneMode::Single);
    RunHooks(StartupTiming::AfterSceneLoad);
    return true;
}

// Writes an entry's flag byte and its bit in every walk together; changing one without the other
// would make a walk skip or visit the wrong component. Entry 70 is bit 6 of word 1. With IdleFrame
// alone set, its bit is cleared for the frame walk and set for the other three. The rows below
// must stay in the order of the Walk values, which index passWork.
void Runtime::SetPassFlags(size_t index, uint8_t flags)
{
    // The flags that keep an entry out of each walk.
    static constexpr std::array<uint8_t, WalkCount> WalkSkips = {
        Component::IdlePhysicsStep | Component::Dormant,
        Component::IdleFrame | Component::Dormant,
        Component::IdleLateFrame | Component::Dormant,
        Component::FirstFrameGiven | Component::Dormant,
    };
    passIdle[index] = flags;
    const size_t w = index >> 6;
    const uint64_t bit = uint64_t{1} << (index & 63);
    for (size_t walk = 0; walk < WalkCount; ++walk)
    {
        std::vector<uint64_t>& bits = passWork[walk];
        if (bits.size() <= w) bits.resize(w + 1, 0);
        if (flags & WalkSkips[walk])
            bits[w] &= ~bit;
        else
            bits[w] |= bit;
    }
}

template <typename F> void Runtime::ForEachActiveComponent(Walk walk, F&& call)
{
    // Fixed at the start: components attached during the walk get indexes from n on, and reaching
    // one ends the loop, so they wait for a later walk.
    const size_t n = componentsInOrder.size();
    const std::vector<uint64_t>& bits = passWork[walk];
    // The bits are read afresh after every call: a call may give work to a
    // later component (or grow the lists, which moves them).
    for (size_t i = NextWithWork(bits, 0, n); i < n; i = NextWithWork(bits, i + 1, n))
    {
        Component* c = componentsInOrder[i];
        // The bit alone is not enough: marking for destruction leaves the bits as they are.
        // firstFrameDone holds back a component activated after this frame's first-frame pass, so
        // OnFirstFrame comes before its other frame calls.
        if (c && c->activated && !c->destroyPending && c->firstFrameDone) Guarded([&] { call(c); });
    }
}

void Runtime::Step(double unscaledFrameTime)
{
    // A NaN or infinity added to the running clocks would stay in them for good. The frame still
    // runs, with zero time, so queues and destruction are served.
    if (!std::isfinite(unscaledFrameTime) || unscaledFrameTime < 0)
    {
        Log::Error(
            Format("Runtime.Step({0}): the frame time must be a finite number >= 0", unscaledFrameTime));
        unscaledFrameTime = 0;
    }
    inFrame = true;
    clock.unscaledDeltaTime = unscaledFrameTime;
    // A time scale of 0 stops scaled time, but the frame callbacks below still run and unscaled
    // time goes on.
    clock.deltaTime = unscaledFrameTime * clock.timeScale;
    clock.time += clock.deltaTime;
    clock.unscaledTime += unscaledFrameTime;
    clock.realtime += unscaledFrameTime;
    ++clock.frameCount;

    // Comes before the first-frame pass, so components of a scene built here get OnFirstFrame in
    // this same frame.
    ServeSceneOperations();
    // Web requests finished since the last frame complete here, before any
    // component's frame callbacks.
    Guarded([] { HttpClient::PollMain(); });
    // Bundle opens started before this frame complete here.
    Guarded([] { ContentOperations::Update(); });

    // Read only now, to take in what the calls above created. Components attached by an
    // OnFirstFrame lie past n and have to wait for the next frame.
    const size_t n = componentsInOrder.size();
    const std::vector<uint64_t>& waiting = passWork[WalkFirstFrame];
    for (size_t i = NextWithWork(waiting, 0, n); i < n; i = NextWithWork(waiting, i + 1, n))
    {
        Component* c = componentsInOrder[i];
        if (c && c->activated && !c->destroyPending && !c->firstFrameDone)
        {
            // Flag and bit are set before the call, so an OnFirstFrame that throws is not given
            // again next frame.
            c->firstFrameDone = true;
            SetPassFlags(i, static_cast<uint8_t>(passIdle[i] | Component::FirstFrameGiven));
            Guarded([&] { c->OnFirstFrame(); });
        }
    }

    // The observer is told true before and false after the physics part, even in a frame that
    // takes no step.
    if (physicsObserver) physicsObserver(physicsObserverContext, true);
    if (clock.fixedDeltaTime > 0)
    {
        clock.fixedAccumulator += clock.deltaTime;
        // Kept aside because deltaTime holds the fixed step while a physics step runs.
        double frameDelta = clock.deltaTime;
        // The steps this frame's own scaled time holds, plus the catch-up.
        const double cap = std::max(0.0, std::ceil(frameDelta / clock.fixedDeltaTime - StepTolerance)) +
                           std::max(0, clock.physicsCatchUpSteps);
        double taken = 0;
        // fixedDeltaTime is read again on every turn because a callback may change it; at zero the
        // loop has to end, since subtracting it would never use up the accumulator.
        while (clock.fixedDeltaTime > 0 && clock.fixedAccumulator + StepTolerance >= clock.fixedDeltaTime)
        {
            double step = clock.fixedDeltaTime;
            if (taken++ >= cap)
            {
                // Over the cap the backlog is dropped but the part step stays: 0.13 with a step of
                // 0.02 leaves 0.01. Carrying the whole steps over would make the following frames
                // slower still.
                clock.fixedAccumulator = std::fmod(clock.fixedAccumulator, step);
                break;
            }
            // The tolerance allows a step when the accumulator is a hair short of it, so the
            // difference can fall just below zero.
            clock.fixedAccumulator = std::max(0.0, clock.fixedAccumulator - step);
            clock.fixedTime += step;
            ++clock.physicsStepCount;
            clock.inPhysicsStep = true;
            clock.deltaTime = step;
            ForEachActiveComponent(WalkPhysicsStep, [](Component* c) { c->OnPhysicsStep(); });
            routines->ResumePhysicsStep();
            // Collisions and contacts come after the callbacks and routines, so what those moved
            // in this step is already in place.
            collisions->Step(step);
            contacts->Step();
            clock.inPhysicsStep = false;
            // Put back after each step, so that OnFrame and the tweens read the frame's own time
            // and not the fixed step.
            clock.deltaTime = frameDelta;
        }
    }
    else
    {
        // A step of zero or less switches physics off. Leftover time goes too, or it would be
        // spent when physics is switched on again.
        clock.fixedAccumulator = 0;
    }
    if (physicsObserver) physicsObserver(physicsObserverContext, false);

    ForEachActiveComponent(WalkFrame, [](Component* c) { c->OnFrame(); });
    invokes->RunDue();
    routines->ResumeFrame();
    // Tweens advance between OnFrame and OnLateFrame, so late callbacks see the values of this
    // frame.
    tweens->Advance(clock.deltaTime, clock.unscaledDeltaTime);
    ForEachActiveComponent(WalkLateFrame, [](Component* c) { c->OnLateFrame(); });
    routines->ResumeEndOfFrame();
    // Last in the frame, so an object destroyed by a frame callback stays in memory for the
    // callbacks after it.
    RunSafePoint();
    inFrame = false;
}

// Goes over the whole list, as no walk has bits for this callback. Unlike the frame walks it also
// reaches components that have not had OnFirstFrame yet.
void Runtime::SetAppPaused(bool paused)
{
    size_t n = componentsInOrder.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = componentsInOrder[i]; c && c->activated && !c->destroyPending)
            Guarded([&] { c->OnAppPause(paused); });
}

// Follows the same rules as SetAppPaused.
void Runtime::SetAppFocused(bool focused)
{
    size_t n = componentsInOrder.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = componentsInOrder[i]; c && c->activated && !c->destroyPending)
            Guarded([&] { c->OnAppFocus(focused); });
}

// ---------------------------------------------------------------------------
// Objects and components

Scene* Runtime::TargetSceneForNewRoot() const
{
    // While a scene is being built its new roots go to it, even when it was loaded additively and
    // another scene is active.
    return buildingScene ? buildingScene : activeScene;
}

Object* Runtime::CreateObject(std::string name, Object* parent)
{
    auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* o = owned.get();
    if (parent)
    {
        o->scene = parent->scene;
        o->parent = parent;
        // A child made under a doomed parent is doomed as well. It is not queued itself; it goes
        // when the parent's tree is destroyed.
        o->destroyPending = parent->destroyPending;
        parent->children.push_back(std::move(owned));
    }
    else
    {
        o->scene = TargetSceneForNewRoot();
        o->scene->roots.push_back(std::move(owned));
    }
    return o;
}

// Enters a component whose owner is already set into the run order. Outside a creation batch it
// also runs OnCreate and activation at once.
void Runtime::ComponentAttached(Component* c)
{
    Object* o = c->owner;
    // Templates stay out of the run order and get no callbacks.
    if (o->IsTemplate()) return;
    c->creationSerial = NextSerial();
    c->destroyPending = o->destroyPending;
    // The index ties together the component, its passIdle byte and its walk bits. It changes only
    // when RunSafePoint closes the gaps.
    c->orderIndex = componentsInOrder.size();
    componentsInOrder.push_back(c);
    passIdle.push_back(0);
    // Dormant clears the bit in all four walks, so no walk visits the component in this state.
    SetPassFlags(c->orderIndex, Component::Dormant);
    if (creationDepth > 0)
    {
        pendingCreation.push_back(c);
        return;
    }
    // OnCreate can lead to the component being deleted; the handle tells whether c may still be
    // touched afterwards.
    Handle<Component> h(c);
    c->live = true;
    Guarded([&] { c->OnCreate(); });
    if (h) UpdateComponentActivation(c);
}

// Only the outermost of nested batches runs the callbacks. Each component gets OnCreate and then
// its activation before the next one's OnCreate.
void Runtime::EndCreation()
{
    if (--creationDepth > 0) return;
    // Moved to a local list because an OnCreate may open a batch of its own, which fills and
    // empties pendingCreation again.
    std::vector<Handle<Component>> batch(pendingCreation.begin(), pendingCreation.end());
    pendingCreation.clear();
    for (auto& h : batch)
    {
        Component* c = h.Get();
        if (!c || c->live) continue;
        c->live = true;
        Guarded([&] { c->OnCreate(); });
        if (h) UpdateComponentActivation(c);
    }
}

// Compares the wanted state with the current one and calls back only on a change, so it can be
// called as often as needed.
void Runtime::UpdateComponentActivation(Component* c)
{
    bool objectActive = c->owner->ActiveInHierarchy();
    bool should = c->live && !c->destroyPending && c->enabled && objectActive;
    // An inactive object stops the routines even if the component was not activated. Disabling
    // just the component leaves them running.
    if (!objectActive) routines->StopAll(c);
    if (should == c->activated) return;
    // Switched before the callback, so a nested refresh from inside it finds the new state and
    // does not call back a second time.
    c->SetActivated(should);
    if (should)
        Guarded([&] { c->OnActivate(); });
    else
        Guarded([&] { c->OnDeactivate(); });
}

void Runtime::RefreshActivation(Object* root)
{
    // Pooled objects are switched on and off all through a battle: each
    // nesting depth of refreshes (an OnActivate may switch objects too) keeps
    // its list with its capacity. Main thread only, as every object.
    static std::vector<std::unique_ptr<std::vector<Handle<Component>>>> lists;
    static size_t depth = 0;
    if (depth == lists.size()) lists.push_back(std::make_unique<std::vector<Handle<Component>>>());
    // The lists sit behind pointers, so this reference stays valid when a nested refresh makes
    // `lists` grow.
    std::vector<Handle<Component>>& list = *lists[depth];
    // Empties the list and gives the depth back on every way out, including an exception Guarded
    // lets through.
    struct Leave
    {
        std::vector<Handle<Component>>& list;
        ~Leave()
        {
            list.clear();
            --depth;
        }
    } leave{list};
    ++depth;
    CollectComponents(root, list);
    for (auto& h : list)
        if (Component* c = h.Get(); c && c->live) UpdateComponentActivation(c);
}

// Each object holds its own scene pointer, so the whole tree has to be rewritten when its root
// changes scene.
void Runtime::SetSceneOfTree(Object* root, Scene* scene)
{
    root->scene = scene;
    for (auto& child : root->children)
        SetSceneOfTree(child.get(), scene);
}

// destroyPending means this object or something above it is going. destroyRequested stays with the
// object Destroy was called on, which lets RecomputeDestroyPending tell the two apart.
void Runtime::MarkDestroyPending(Object* root)
{
    root->destroyPending = true;
    for (auto& c : root->components)
        c->destroyPending = true;
    for (auto& child : root->children)
        MarkDestroyPending(child.get());
}

// Works downwards because each object reads its parent's fresh mark. An object no longer under a
// doomed parent is cleared, unless it was asked for itself; a component's own request survives as
// well.
void Runtime::RecomputeDestroyPending(Object* root)
{
    root->destroyPending = root->destroyRequested || (root->parent && root->parent->destroyPending);
    for (auto& c : root->components)
        c->destroyPending = root->destroyPending || c->destroyRequested;
    for (auto& child : root->children)
        RecomputeDestroyPending(child.get());
}

// Null and repeated calls are ignored. An object already pending through its parent needs no new
// marks but is still queued, so its own request is on record.
void Runtime::Destroy(Object* object)
{
    if (!object || object->destroyRequested) return;
    if (object->IsTemplate())
    {
        // The returned owner is dropped right here, which frees the template at once.
        Detach(object); // templates have no callbacks to run
        return;
    }
    object->destroyRequested = true;
    if (!object->destroyPending) MarkDestroyPending(object);
    pendingDestroy.emplace_back(object);
}

void Runtime::Destroy(Component* component)
{
    if (!component || component->destroyRequested) return;
    Object* o = component->owner;
    if (o && o->IsTemplate())
    {
        std::erase_if(o->components, [component](const auto& p) { return p.get() == component; });
        o->ComponentsChanged();
        return;
    }
    component->destroyRequested = true;
    component->destroyPending = true;
    pendingComponentDestroy.emplace_back(component);
}

// Takes the object out of its parent or scene and hands ownership to the caller; dropping the
// result frees the whole tree. Gives null when the object is not in the list.
std::unique_ptr<Object> Runtime::Detach(Object* object)
{
    auto& list = object->parent ? object->parent->children : object->scene->roots;
    // From the back: pools take back the child they gave last.
    auto rit = std::find_if(list.rbegin(), list.rend(), [object](const auto& p) { return p.get() == object; });
    if (rit == list.rend()) return nullptr;
    // A reverse iterator's base() points one past its element, so the step forward first makes
    // `it` name the found element.
    auto it = std::next(rit).base();
    auto owned = std::move(*it);
    list.erase(it);
    object->parent = nullptr;
    object->WorldChanged();
    object->parentChanged = object->changed;
    return owned;
}

// Must run before a component is freed, as routines, delayed calls, the run order and
// pendingCreation all refer to it.
void Runtime::RemoveFromOrder(Component* c)
{
    routines->StopAll(c);
    invokes->Cancel(c, nullptr);
    if (c->orderIndex < componentsInOrder.size() && componentsInOrder[c->orderIndex] == c)
    {
        // The slot is emptied, not erased: a walk may be under way, and erasing would shift the
        // orderIndex of every later component.
        componentsInOrder[c->orderIndex] = nullptr;
        SetPassFlags(c->orderIndex, Component::Dormant);
        orderHasHoles = true;
    }
    if (!pendingCreation.empty()) std::erase(pendingCreation, c);
}

// Works in passes over the whole tree: every OnDeactivate comes before the first OnDestroyed, and
// nothing is unlinked until both are through. So a callback still finds its siblings and children
// in place.
void Runtime::DestroyNow(Object* object)
{
    std::vector<Handle<Component>> list;
    CollectComponents(object, list);
    for (auto& h : list)
        if (Component* c = h.Get(); c && c->activated)
        {
            routines->StopAll(c);
            c->SetActivated(false);
            Guarded([&] { c->OnDeactivate(); });
        }
    for (auto& h : list)
        if (Component* c = h.Get())
        {
            routines->StopAll(c);
            // A component whose OnCreate never ran gets no OnDestroyed either.
            if (c->live) Guarded([&] { c->OnDestroyed(); });
        }
    // The callbacks above may already have deleted this object.
    Handle<Object> self(object);
    if (!self) return;
    list.clear();
    // Collected again, since the callbacks may have added components or children that also have to
    // leave the run order.
    CollectComponents(object, list);
    for (auto& h : list)
        if (Component* c = h.Get()) RemoveFromOrder(c);
    tweens->KillLinked(object);
    auto owned = Detach(object);
    owned.reset();
}

// The same order as DestroyNow for a single component. Routines are stopped first and once more in
// RemoveFromOrder, which catches those started by the callbacks.
void Runtime::DestroyComponentNow(Component* c)
{
    routines->StopAll(c);
    if (c->activated)
    {
        c->SetActivated(false);
        Guarded([&] { c->OnDeactivate(); });
    }
    Handle<Component> h(c);
    if (h && c->live) Guarded([&] { c->OnDestroyed(); });
    if (!h) return;
    RemoveFromOrder(c);
    Object* owner = c->owner;
    std::erase_if(owner->components, [c](const auto& p) { return p.get() == c; });
    owner->ComponentsChanged();
}

// Settles the queues in rounds, components before objects. What is still queued after the last
// round stays for the next safe point.
void Runtime::RunSafePoint()
{
    for (int round = 0; round < MaxSafePointRounds; ++round)
    {
        if (pendingDestroy.empty() && pendingComponentDestroy.empty()) break;
        // Taken out of the member first, so that what the callbacks destroy goes into a fresh
        // queue for the next round.
        auto components = std::move(pendingComponentDestroy);
        pendingComponentDestroy.clear();
        for (auto& h : components)
            if (Component* c = h.Get()) DestroyComponentNow(c);
        auto objects = std::move(pendingDestroy);
        pendingDestroy.clear();
        for (auto& h : objects)
            // A child whose parent is also going is destroyed with it (a pending
            // object's pending parent always has an ancestor in the list).
            if (Object* o = h.Get(); o && o->destroyPending && !(o->parent && o->parent->destroyPending))
                DestroyNow(o);
    }
    // Closed up only after removals: the walk touches every component.
    if (orderHasHoles)
    {
        orderHasHoles = false;
        size_t kept = 0;
        // SetPassFlags rewrites only the kept entries. Old bits past the new end would break the
        // rule NextWithWork relies on.
        for (auto& bits : passWork)
            std::fill(bits.begin(), bits.end(), 0);
        for (size_t i = 0; i < componentsInOrder.size(); ++i)
            if (Component* c = componentsInOrder[i])
            {
                // Closes the gaps without changing the order: A, empty, B becomes A, B, and B's
                // index goes from 2 to 1. `kept` never passes i, so no entry is overwritten before
                // it is read.
                componentsInOrder[kept] = c;
                SetPassFlags(kept, passIdle[i]);
                c->orderIndex = kept++;
            }
        componentsInOrder.resize(kept);
        passIdle.resize(kept);
    }
    // Must follow the destruction above, which is what empties the scenes being unloaded.
    RemoveEmptyUnloadedScenes();
}

// Depth first through the loaded scenes in list order, then the persistent scene. An inactive or
// dying object hides everything below it.
Object* Runtime::FindObject(std::string_view name) const
{
    std::function<Object*(Object*)> search = [&](Object* o) -> Object*
    {
        if (!o->ActiveInHierarchy() || o->IsDestroying()) return nullptr;
        if (o->Name() == name) return o;
        for (auto& c : o->children)
            if (Object* f = search(c.get())) return f;
        return nullptr;
    };
    for (const auto& s : scenes)
        if (s->loaded)
            for (auto& r : s->roots)
                if (Object* f = search(r.get())) return f;
    for (auto& r : persistentScene->roots)
        if (Object* f = search(r.get())) return f;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Instantiation and templates

Object* Runtime::CloneTree(const Object& original, Object* parent, CloneMap& map)
{
    Object* copy = CreateObject(original.name, parent);
    // Objects and components both go into the map, so that RemapReferences can turn references
    // inside the original into ones inside the copy.
    map.copies[&original] = copy;
    copy->activeSelf = original.activeSelf;
    copy->localPosition = original.localPosition;
    copy->localRotation = original.localRotation;
    copy->localScale = original.localScale;
    copy->WorldChanged();
    copy->layer = original.layer;
    copy->tag = original.tag;
    for (const auto& c : original.components)
    {
        if (!c->cloneFn)
        {
            const Component& component = *c;
            Log::Error(Format("Instantiate: a component of '{0}' ({1}) cannot be copied and is left out",
                              original.name, typeid(component).name()));
            continue;
        }
        auto clone = c->cloneFn(*c);
        // A copy can be copied again (a pooled unit instantiating its own child as a sample).
        clone->cloneFn = c->cloneFn;
        map.copies[c.get()] = clone.get();
        copy->AttachComponent(std::move(clone));
    }
    for (const auto& child : original.children)
        CloneTree(*child, copy, map);
    return copy;
}

Object* Runtime::Instantiate(const Object& original, Object* parent)
{
    if (parent && parent->IsTemplate())
    {
        Log::Error(Format("Instantiate: '{0}' cannot be copied into the template '{1}'", original.name,
                          parent->name));
        return nullptr;
    }
    // The batch spans copying and remapping, so OnCreate does not run while references still point
    // into the original.
    BeginCreation();
    Scene* previous = buildingScene;
    // With no loaded active scene a root copy goes to the newest scene, or to the persistent one
    // if there is none.
    if (!parent && (!activeScene || !activeScene->loaded) && !buildingScene)
        buildingScene = scenes.empty() ? persistentScene.get() : scenes.back().get();
    CloneMap map;
    Object* copy = CloneTree(original, parent, map);
    // Put back before EndCreation, so that objects made by an OnCreate go to the usual scene.
    buildingScene = previous;
    Handle<Object> h(copy);
    std::vector<Handle<Component>> copied;
    CollectComponents(copy, copied);
    for (auto& c : copied)
        if (Component* component = c.Get()) Guarded([&] { component->RemapReferences(map); });
    EndCreation();
    // Null when a callback has already deleted the copy.
    return h.Get();
}

// A template of the same name is freed first, so pointers to it do not outlive this call. The
// object is made by hand because CreateObject would put it into the scene being built or the
// active one.
Object* Runtime::CreateTemplate(const std::string& name)
{
    for (auto& r : templateStore->Roots())
        if (r->Name() == name) Detach(r);
    auto owned = std::unique_ptr<Object>(new Object(*this, name));
    Object* o = owned.get();
    o->scene = templateStore.get();
    templateStore->roots.push_back(std::move(owned));
    return o;
}

Object* Runtime::FindTemplate(std::string_view name) const
{
    for (auto& r : templateStore->roots)
        if (r->Name() == name) return r.get();
    return nullptr;
}

Object* Runtime::Instantiate(std::string_view templateName, Object* parent)
{
    const Object* t = FindTemplate(templateName);
    if (!t && templateResolver)
    {
        // Called through a copy, as the resolver may replace templateResolver while it runs.
        auto resolver = templateResolver;
        Guarded([&] { t = resolver(*this, templateName); });
        if (t && !t->IsTemplate()) t = nullptr;
    }
    if (!t)
    {
        Log::Error(Format("Instantiate({0}): no template of that name", templateName));
        return nullptr;
    }
    return Instantiate(*t, parent);
}

// ---------------------------------------------------------------------------
// Scenes

void Runtime::RegisterScene(const std::string& path, SceneBuilder builder)
{
    // Registering a path again swaps the builder and keeps the entry's place in the search order.
    for (auto& r : registeredScenes)
        if (r.path == path)
        {
            r.builder = std::move(builder);
            return;
        }
    registeredScenes.push_back({path, NameFromPath(path), std::move(builder)});
}

// Tries the exact path, then the path without extension, then the bare name, so a closer match
// beats an earlier entry. "Levels/Boss.scene" is found as "Levels/Boss", "Boss" or "Boss.scene".
const Runtime::RegisteredScene* Runtime::FindRegistered(std::string_view nameOrPath) const
{
    if (nameOrPath.empty()) return nullptr;
    for (auto& r : registeredScenes)
        if (r.path == nameOrPath) return &r;
    std::string bare = WithoutExtension(nameOrPath);
    for (auto& r : registeredScenes)
        if (WithoutExtension(r.path) == bare) return &r;
    for (auto& r : registeredScenes)
        if (r.name == bare) return &r;
    return nullptr;
}

// Asks the resolver only for names not yet registered and registers its builder under the name
// asked for, so the next lookup finds it without asking.
const Runtime::RegisteredScene* Runtime::Resolve(std::string_view nameOrPath)
{
    if (const RegisteredScene* entry = FindRegistered(nameOrPath)) return entry;
    if (!sceneResolver || nameOrPath.empty()) return nullptr;
    SceneBuilder builder;
    auto resolver = sceneResolver;
    Guarded([&] { builder = resolver(nameOrPath); });
    if (!builder) return nullptr;
    RegisterScene(std::string(nameOrPath), std::move(builder));
    return FindRegistered(nameOrPath);
}

bool Runtime::IsSceneRegistered(std::string_view nameOrPath) const
{
    // Does not ask the resolver, so LoadScene may still succeed for a name that gives false here.
    return FindRegistered(nameOrPath) != nullptr;
}

Scene* Runtime::BuildScene(const RegisteredScene& entry, LoadSceneMode mode)
{
    // Old scenes are only marked and their roots queued; they stay in `scenes` until a safe point
    // has emptied them.
    if (mode == LoadSceneMode::Single)
        for (auto& s : scenes)
            if (s->loaded)
            {
                s->loaded = false;
                s->unloading = true;
                for (Object* root : s->Roots())
                    Destroy(root);
            }
    auto owned = std::unique_ptr<Scene>(new Scene(*this, entry.path, entry.name));
    Scene* scene = owned.get();
    scenes.push_back(std::move(owned));
    if (mode == LoadSceneMode::Single || !activeScene || !activeScene->loaded) activeScene = scene;
    Handle<Scene> h(scene);
    BeginCreation();
    Scene* previous = buildingScene;
    buildingScene = scene;
    SceneBuilder builder = entry.builder; // the builder may register scenes
    if (builder) Guarded([&] { builder(*scene); });
    buildingScene = previous;
    // Set before EndCreation, so that every OnCreate of the batch finds its scene loaded.
    scene->loaded = true;
    EndCreation();
    // An OnCreate may have loaded another scene in Single mode and so retired this one; then no
    // event is raised for it.
    if (Scene* loaded = h.Get(); loaded && loaded->loaded) Guarded([&] { sceneLoaded.Raise(*loaded); });
    return h.Get();
}

Scene* Runtime::LoadScene(std::string_view nameOrPath, LoadSceneMode mode)
{
    const RegisteredScene* entry = Resolve(nameOrPath);
    if (!entry)
    {
        Log::Error(Format("Scene '{0}' couldn't be loaded because it has not been registered", nameOrPath));
        return nullptr;
    }
    return BuildScene(*entry, mode);
}

std::shared_ptr<SceneOperation> Runtime::LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode,
                                                        int priority)
{
    const RegisteredScene* entry = Resolve(nameOrPath);
    if (!entry)
    {
        Log::Error(Format("Scene '{0}' couldn't be loaded because it has not been registered", nameOrPath));
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->runtime = this;
    // The path is kept, not the entry, and looked up again when the operation is served, so a
    // builder replaced meanwhile is the one used.
    op->target = entry->path;
    op->mode = mode;
    op->priority = priority;
    op->serial = NextSerial();
    sceneOperations.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> Runtime::UnloadSceneAsync(Scene* scene)
{
    if (!scene || !scene->loaded || scene->persistent || scene->templates)
    {
        Log::Error("Runtime.UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    // The count includes the scene itself, so at 1 no loaded scene would remain.
    if (SceneCount() <= 1)
    {
        Log::Error(
            Format("Runtime.UnloadSceneAsync({0}): the last loaded scene cannot be unloaded", scene->name));
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->runtime = this;
    op->unload = true;
    op->unloadScene = scene;
    op->serial = NextSerial();
    sceneOperations.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> Runtime::QueueOperation(std::function<void()> work)
{
    auto op = std::make_shared<SceneOperation>();
    op->runtime = this;
    op->serial = NextSerial();
    // Without work the operation comes back already done and is not queued.
    if (!work)
    {
        op->done = true;
        op->progress = 1;
        return op;
    }
    op->work = std::move(work);
    sceneOperations.push_back(op);
    return op;
}

// Destroys the roots at once instead of queueing them. They are held by handles because one root's
// callbacks may delete another.
void Runtime::UnloadSceneNow(Scene* scene)
{
    scene->loaded = false;
    scene->unloading = true;
    std::vector<Handle<Object>> roots;
    for (Object* r : scene->Roots())
        roots.emplace_back(r);
    for (auto& h : roots)
        if (Object* o = h.Get())
        {
            MarkDestroyPending(o);
            DestroyNow(o);
        }
    RunSafePoint(); // anything the OnDestroyed callbacks destroyed
}

void Runtime::RemoveEmptyUnloadedScenes()
{
    for (size_t i = 0; i < scenes.size();)
    {
        if (scenes[i]->unloading && scenes[i]->roots.empty())
        {
            // Moved out of the list first, so listeners get a scene that still exists but is no
            // longer counted. The index stays, as the next scene has shifted into its place.
            auto gone = std::move(scenes[i]);
            scenes.erase(scenes.begin() + static_cast<std::ptrdiff_t>(i));
            Guarded([&] { sceneUnloaded.Raise(*gone); });
        }
        else
            ++i;
    }
    // If the active scene is gone or unloaded, the first loaded one takes over, or null when there
    // is none.
    if (!activeScene || std::none_of(scenes.begin(), scenes.end(),
                                     [this](const auto& s) { return s.get() == activeScene && s->loaded; }))
    {
        activeScene = nullptr;
        for (auto& s : scenes)
            if (s->loaded)
            {
                activeScene = s.get();
                break;
            }
    }
}

void Runtime::ServeSceneOperations()
{
    if (sceneOperations.empty()) return;
    // Works on a copy: operations queued by the work or by listeners wait for the next call, and
    // the copy keeps each one alive after it is erased from the member list.
    auto queue = sceneOperations;
    std::stable_sort(queue.begin(), queue.end(),
                     [](const auto& a, const auto& b)
                     {
                         // Higher priority goes first and the older serial wins a tie: priorities
                         // 0, 5, 5 with serials 1, 2, 3 are served as 2, 3, 1.
                         if (a->priority != b->priority) return a->priority > b->priority;
                         return a->serial < b->serial;
                     });
    for (auto& op : queue)
    {
        if (!op->loadedStage)
        {
            op->loadedStage = true;
            // A held operation stays at 0.9 until activation is allowed; one not held goes on to 1
            // within this same call.
            op->progress = 0.9;
        }
        if (!op->allowActivation) break; // a held operation keeps the later ones waiting
        if (op->unload)
        {
            if (Scene* s = op->unloadScene.Get(); s && s->loaded)
                UnloadSceneNow(s);
            else
                op->error = "the scene is no longer loaded";
        }
        else if (op->work)
        {
            // Caught here and not by Guarded, because the failure has to be recorded on the
            // operation. It still counts as done, and listeners are told.
            try
            {
                op->work();
            }
            catch (const std::exception& e)
            {
                op->error = e.what();
                // An exception with an empty message would otherwise look the same as success.
                if (op->error.empty()) op->error = "the work failed";
            }
        }
        else if (const RegisteredScene* entry = FindRegistered(op->target))
        {
            op->scene = BuildScene(*entry, op->mode);
        }
        else
        {
            op->error = Format("scene '{0}' is no longer registered", op->target);
        }
        op->done = true;
        op->progress = 1;
        std::erase(sceneOperations, op);
        Guarded([&] { op->completed.Raise(*op); });
    }
}

Scene* Runtime::ActiveScene() const
{
    return activeScene;
}

bool Runtime::SetActiveScene(Scene* scene)
{
    if (!scene || !scene->loaded || scene->persistent || scene->templates)
    {
        Log::Error("Runtime.SetActiveScene: the scene is not loaded");
        return false;
    }
    activeScene = scene;
    return true;
}

// Counts loaded scenes only, so the result can be smaller than the list while one is being built
// or unloaded.
int Runtime::SceneCount() const
{
    return static_cast<int>(
        std::count_if(scenes.begin(), scenes.end(), [](const auto& s) { return s->loaded; }));
}

Scene* Runtime::SceneAt(int index) const
{
    int i = 0;
    // The counter moves only on loaded scenes: with one unloading, then A and B, index 1 gives B.
    // A negative or too large index gives null.
    for (auto& s : scenes)
        if (s->loaded && i++ == index) return s.get();
    return nullptr;
}

Scene* Runtime::FindScene(std::string_view nameOrPath) const
{
    // One pass with all three comparisons, so the first loaded scene that matches in some way
    // wins, unlike FindRegistered, where an exact path goes first.
    std::string bare = WithoutExtension(nameOrPath);
    for (auto& s : scenes)
        if (s->loaded && (s->path == nameOrPath || WithoutExtension(s->path) == bare || s->name == bare))
            return s.get();
    return nullptr;
}

bool Runtime::MoveObjectToScene(Object* object, Scene* scene)
{
    if (!object || !scene || object->parent || object->IsTemplate() || scene->templates || !scene->loaded)
    {
        Log::Error("Runtime.MoveObjectToScene: only a live root object moves, into a loaded scene");
        return false;
    }
    if (object->scene == scene) return true;
    // Has to come before the scene pointers change, since Detach finds the root's list through
    // object->scene.
    auto owned = Detach(object);
    scene->roots.push_back(std::move(owned));
    SetSceneOfTree(object, scene);
    return true;
}

// ---------------------------------------------------------------------------
// Shorthands

namespace
{
// For calls that must return an object; without a runtime they throw, while the Destroy functions
// below do nothing and so can be called after shutdown.
Runtime& Require()
{
    Runtime* r = Runtime::Current();
    if (!r) throw std::logic_error("no engine runtime is running");
    return *r;
}
} // namespace

Object* CreateObject(std::string name, Object* parent)
{
    return Require().CreateObject(std::move(name), parent);
}
void Destroy(Object* object)
{
    if (Runtime* r = Runtime::Current()) r->Destroy(object);
}
void Destroy(Component* component)
{
    if (Runtime* r = Runtime::Current()) r->Destroy(component);
}
Object* Instantiate(std::string_view templateName, Object* parent)
{
    return Require().Instantiate(templateName, parent);
}
Object* Instantiate(const Object& original, Object* parent)
{
    return Require().Instantiate(original, parent);
}

} // namespace Engine
