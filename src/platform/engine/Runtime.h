#pragma once
// The engine layer's runtime: it owns the scenes, their objects and components,
// the clock and the frame driver. One runtime is "current" at a time (the last
// one constructed and still alive); the static Time, the free functions below and
// persistent singletons reach it. Everything runs on the main thread and is
// stepped explicitly, so tests drive it frame by frame.
//
// Creation. A component's OnCreate runs inside its creation (AddComponent, a
// scene build or an instantiation), also when its object is inactive; then, if
// it is enabled and its object active in the hierarchy, OnActivate. A scene
// build or an instantiation first creates the whole object tree and then runs
// OnCreate / OnActivate per component in tree order (pre-order, components in
// insertion order). OnActivate / OnDeactivate run on every change of the
// "active and enabled" state, at once, inside SetActive / SetEnabled / SetParent.
//
// One frame, Step(unscaledFrameTime):
//   1. the clock advances (scaled time = unscaled x time scale);
//   2. queued scene operations are served (loads built, unloads destroyed,
//      queued work run; see SceneOperation);
//      then the main HTTP client is polled (web request completions run here)
//      and asynchronous bundle opens complete (ContentOperations::Update);
//   3. OnFirstFrame for each active component that has not had it yet;
//   4. physics steps: while the scaled accumulator holds a whole fixed step (none
//      when the fixed step is 0): OnPhysicsStep on every active component, then
//      routines waiting for the physics step, then rigid bodies' moves and
//      collisions (see Collisions.h), then trigger contacts (enter and
//      exit, see TriggerContacts.h);
//      the step is read again before every step, so one that changes it takes
//      effect at once. A frame runs at most the steps its own scaled time holds
//      (rounded up) plus TimeState::physicsCatchUpSteps (1): when the step
//      shrinks (a time scale falling from 1 to 0.005 shrinks it 200 times) with
//      time of the old step left in the accumulator, the time beyond that is
//      dropped rather than run as hundreds of steps in one frame. A frame whose
//      step did not shrink never reaches the cap;
//   5. OnFrame on every active component;
//   6. delayed calls that are due (Component::Invoke), then routines waiting a
//      frame, seconds (scaled or real) or a condition;
//   7. tweens advance;
//   8. OnLateFrame on every active component (after every OnFrame of the frame);
//   9. routines waiting for the end of the frame;
//  10. the safe point: objects and components destroyed during the frame (or
//      between frames) get OnDeactivate (if active) and OnDestroyed and are freed;
//      from then on every handle to them reads null.
// Within each pass components are called in creation order. A component whose
// OnPhysicsStep, OnFrame or OnLateFrame is the default (does nothing) is passed
// by in that pass from its first call on. A component created
// during the frame's callbacks (from step 3 on) is first called in the next frame
// (OnFirstFrame, then OnFrame); one created by a scene operation of step 2 gets its
// first calls in that same frame.
// A component whose object was destroyed during the frame gets no further
// callbacks in that frame (in particular no OnLateFrame) other than the
// OnDeactivate / OnDestroyed of the safe point; its handles stay valid until then.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace Engine
{

class DelayedCalls;
class RoutineScheduler;
class TweenRunner;
class TriggerContacts;
class Collisions;

enum class StartupTiming
{
    BeforeSceneLoad, // before the first scene loads
    AfterSceneLoad,  // after its objects' OnCreate / OnActivate, before their OnFirstFrame
};

// Start-up hooks that subsystems register once (for example from their install
// function); every runtime runs them at Start, in registration order.
class StartupHooks
{
  public:
    static int Register(StartupTiming timing, std::string name, std::function<void()> hook);
    static void Unregister(int token);
};

// A subsystem's start-up hooks, installed and removed together.
class StartupHookSet
{
  public:
    struct Hook
    {
        StartupTiming timing;
        std::string name;
        std::function<void()> run;
    };

    // Registers the hooks, unless the set is installed already.
    void Install(std::vector<Hook> hooks);
    void Uninstall();
    bool Installed() const { return !tokens.empty(); }

  private:
    std::vector<int> tokens;
};

class Runtime
{
  public:
    // Name of the scene every runtime starts with, so objects always have one.
    static constexpr const char* InitialSceneName = "Untitled";
    static constexpr const char* PersistentSceneName = "DontDestroyOnLoad";

    Runtime();
    // Destroys every object (OnDeactivate / OnDestroyed) and the templates.
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime, or null when none is alive.
    static Runtime* Current();

    // --- Start-up and frames ---
    // Runs the BeforeSceneLoad hooks, loads `firstScene` (single, synchronously;
    // an empty name keeps the initial empty scene), then the AfterSceneLoad hooks.
    // Returns false (logged) when the scene is not registered or Start already ran.
    bool Start(std::string_view firstScene = {});
    void AddStartupHook(StartupTiming timing, std::function<void()> hook);
    bool Started() const { return started; }
    // Steps one frame; see the order above. A negative or non-finite frame time is
    // taken as 0 (logged).
    void Step(double unscaledFrameTime);
    // Told when a frame's physics steps begin and end (once a frame, whether
    // or not a step runs), for a profiler outside the engine; none by default.
    // The engine itself reads no clock for it.
    using PhysicsObserver = void (*)(void* context, bool begin);
    void SetPhysicsObserver(PhysicsObserver observer, void* context)
    {
        physicsObserver = observer;
        physicsObserverContext = context;
    }
    bool InFrame() const { return inFrame; }
    TimeState& Clock() { return clock; }
    const TimeState& Clock() const { return clock; }
    // Application notifications, broadcast to every active component in creation
    // order; repeated values are delivered again.
    void SetAppPaused(bool paused);
    void SetAppFocused(bool focused);

    // --- Objects ---
    // A new active object, a root of the active scene or the last child of `parent`.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Deferred to the frame's safe point; the children it has then go with it (a
    // child moved elsewhere before that survives). Null and repeated calls are
    // ignored.
    void Destroy(Object* object);
    void Destroy(Component* component);
    // A deep copy of `original` (its active flag, local transform, layer,
    // components and children), a root of the active scene or the last child of
    // `parent`. Components that cannot be copied are left out (logged).
    Object* Instantiate(const Object& original, Object* parent = nullptr);
    // The first active object with this name in the loaded scenes (roots and
    // descendants, scenes in load order), or null.
    Object* FindObject(std::string_view name) const;
    template <typename T> T* FindComponentOfType(bool includeInactive = false) const;

    // Finds the component T on the persistent root object `name`, or creates
    // that object (marked to survive scene loads) with a new T.
    template <typename T> T* EnsureSingleton(const std::string& name);

    // --- Templates ---
    // A new template root named `name`, replacing any earlier one of that name.
    // Build its tree with CreateObject(name, templateObject) and AddComponent;
    // templates get no callbacks.
    Object* CreateTemplate(const std::string& name);
    Object* FindTemplate(std::string_view name) const;
    // A deep copy of the named template under `parent`, keeping the template's
    // local transform (scale included). Null (logged) when there is none.
    Object* Instantiate(std::string_view templateName, Object* parent = nullptr);
    // Creates templates that were not registered (content data): called with an
    // unknown name, it may build one with CreateTemplate and return it.
    using TemplateResolver = std::function<Object*(Runtime& runtime, std::string_view name)>;
    void SetTemplateResolver(TemplateResolver resolver) { templateResolver = std::move(resolver); }

    // --- Scenes ---
    // Registers a scene under a path ("Scenes/Main") or a bare name; it can then be
    // loaded by the path or by its last segment.
    void RegisterScene(const std::string& path, SceneBuilder builder);
    bool IsSceneRegistered(std::string_view nameOrPath) const;
    // Supplies builders for scenes that were not registered (content data); asked
    // once per unknown name on load, and a builder it returns is registered.
    using SceneResolver = std::function<SceneBuilder(std::string_view nameOrPath)>;
    void SetSceneResolver(SceneResolver resolver) { sceneResolver = std::move(resolver); }
    // Raised after a scene's objects had OnCreate / OnActivate, before their
    // OnFirstFrame; and once an unloaded scene's objects are destroyed.
    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    // Loads at once. Single marks every other scene's objects (except those that
    // survive scene loads) for destruction at the safe point and makes the new
    // scene active; Additive keeps the others. Null (logged) when not registered.
    Scene* LoadScene(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    // Queues a load served by the frame driver. Null (logged) when not registered.
    std::shared_ptr<SceneOperation>
    LoadSceneAsync(std::string_view nameOrPath, LoadSceneMode mode = LoadSceneMode::Single, int priority = 0);
    // Queues an unload: on its frame the scene's objects are destroyed (with
    // OnDestroyed) and the scene removed. Null (logged) for a scene that is not
    // loaded, the persistent scene, or the last loaded scene.
    std::shared_ptr<SceneOperation> UnloadSceneAsync(Scene* scene);
    // Queues work served with the scene operations, in request order among
    // them (see SceneOperation for its frame); work that throws fails the
    // operation with the exception's text. Empty work is done at once.
    std::shared_ptr<SceneOperation> QueueOperation(std::function<void()> work);
    Scene* ActiveScene() const;
    bool SetActiveScene(Scene* scene);
    // Loaded scenes in load order, without the persistent one.
    int SceneCount() const;
    Scene* SceneAt(int index) const;
    Scene* FindScene(std::string_view nameOrPath) const;
    Scene* PersistentScene() const { return persistentScene.get(); }
    // Moves a root object (and its tree) into a loaded scene. Refused (logged) for
    // a child object, a template or a scene that is not loaded.
    bool MoveObjectToScene(Object* object, Scene* scene);

    // --- Internals used by components, routines and tweens ---
    RoutineScheduler& Routines() { return *routines; }
    DelayedCalls& Invokes() { return *invokes; }
    TweenRunner& Tweens() { return *tweens; }
    TriggerContacts& Contacts() { return *contacts; }
    Collisions& CollisionSearch() { return *collisions; }
    uint64_t NextSerial() { return ++serial; }

  private:
    PhysicsObserver physicsObserver = nullptr;
    void* physicsObserverContext = nullptr;
    friend class Object;
    friend class Component;
    friend class Scene;
    struct RegisteredScene
    {
        std::string path;
        std::string name;
        SceneBuilder builder;
    };

    // The frame driver's walks, one per kind of pass: the physics step, the
    // frame, the late frame and the first frame.
    enum Walk : uint8_t { WalkPhysicsStep, WalkFrame, WalkLateFrame, WalkFirstFrame, WalkCount };
    // Creation of a tree is batched: callbacks wait until the outermost batch ends.
    void BeginCreation() { ++creationDepth; }
    void EndCreation();
    void ComponentAttached(Component* component);
    void RefreshActivation(Object* root);
    void SetSceneOfTree(Object* root, Scene* scene);
    void MarkDestroyPending(Object* root);
    void RecomputeDestroyPending(Object* root);
    std::unique_ptr<Object> Detach(Object* object);
    void UpdateComponentActivation(Component* component);
    Object* CloneTree(const Object& original, Object* parent, CloneMap& map);
    void RemoveFromOrder(Component* component);
    const RegisteredScene* Resolve(std::string_view nameOrPath);
    void DestroyNow(Object* object);
    void DestroyComponentNow(Component* component);
    void RunSafePoint();
    void ServeSceneOperations();
    Scene* BuildScene(const RegisteredScene& entry, LoadSceneMode mode);
    void UnloadSceneNow(Scene* scene);
    void RemoveEmptyUnloadedScenes();
    const RegisteredScene* FindRegistered(std::string_view nameOrPath) const;
    void RunHooks(StartupTiming timing);
    template <typename F> void ForEachActiveComponent(Walk walk, F&& call);
    Scene* TargetSceneForNewRoot() const;

    TimeState clock;
    bool started = false;
    bool inFrame = false;
    uint64_t serial = 0;
    int creationDepth = 0;
    std::vector<Component*> pendingCreation;
    // Every live component in creation order; null where one was removed.
    std::vector<Component*> componentsInOrder;
    // Per entry of componentsInOrder: the passes its component has nothing to do
    // in, and whether it had its first frame (Component::Idle... bits). Dense, so
    // the passes skip such components without touching them.
    std::vector<uint8_t> passIdle;
    // Per walk, one bit per entry of componentsInOrder, set while that entry
    // has work in it (its passIdle flags hold none of the walk's skip bits).
    // Most components have nothing to do in most passes, so a walk reads 64
    // entries per word and never touches the idle ones.
    std::array<std::vector<uint64_t>, WalkCount> passWork;
    // Writes an entry's flags and its bits of passWork together.
    void SetPassFlags(size_t index, uint8_t flags);
    bool orderHasHoles = false;
    std::vector<Handle<Object>> pendingDestroy;
    std::vector<Handle<Component>> pendingComponentDestroy;
    std::vector<std::unique_ptr<Scene>> scenes; // loaded (and unloading) scenes in load order
    std::unique_ptr<Scene> persistentScene;
    std::unique_ptr<Scene> templateStore;
    Scene* activeScene = nullptr;
    Scene* buildingScene = nullptr;
    std::vector<RegisteredScene> registeredScenes;
    std::vector<std::shared_ptr<SceneOperation>> sceneOperations;
    std::vector<std::pair<StartupTiming, std::function<void()>>> hooks;
    SceneResolver sceneResolver;
    TemplateResolver templateResolver;
    std::unique_ptr<RoutineScheduler> routines;
    std::unique_ptr<DelayedCalls> invokes;
    std::unique_ptr<TweenRunner> tweens;
    std::unique_ptr<TriggerContacts> contacts;
    std::unique_ptr<Collisions> collisions;
};

template <typename T> T* Runtime::FindComponentOfType(bool includeInactive) const
{
    auto search = [&](const Scene* s) -> T*
    {
        for (const auto& root : s->roots)
            if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    };
    for (const auto& s : scenes)
        if (s->loaded)
            if (T* t = search(s.get())) return t;
    return search(persistentScene.get());
}

template <typename T> T* Runtime::EnsureSingleton(const std::string& name)
{
    for (const auto& root : persistentScene->roots)
        if (root->Name() == name && !root->IsDestroying())
            if (T* t = root->GetComponent<T>()) return t;
    Object* object = CreateObject(name);
    object->MarkSurviveSceneLoads();
    return object->AddComponent<T>();
}

// Shorthands on the current runtime. CreateObject and Instantiate throw
// std::logic_error when no runtime is alive; Destroy then does nothing.
Object* CreateObject(std::string name, Object* parent = nullptr);
void Destroy(Object* object);
void Destroy(Component* component);
Object* Instantiate(std::string_view templateName, Object* parent = nullptr);
Object* Instantiate(const Object& original, Object* parent = nullptr);

} // namespace Engine
