#pragma once
// Scenes: named sets of root objects, built by a registered builder when loaded
// (by code now, from content data later), and the operations that load and
// unload them over frames.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"

namespace Engine
{

class Object;
class Runtime;

enum class LoadSceneMode
{
    Single,   // unloads every other loaded scene (objects marked to survive stay)
    Additive, // keeps the loaded scenes
};

class Scene final : public Trackable
{
  public:
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The last segment of the path without extension ("Main" for "Scenes/Main").
    const std::string& Name() const { return name; }
    // As registered ("Scenes/Main"); the name when registered by name only.
    const std::string& Path() const { return path; }
    // True from the end of its build until its unload starts.
    bool IsLoaded() const { return loaded; }
    // The runtime's own scene that holds objects marked to survive scene loads.
    bool IsPersistent() const { return persistent; }

    int RootCount() const;
    Object* Root(int index) const;
    std::vector<Object*> Roots() const;

    // Creates a root object in this scene.
    Object* CreateObject(std::string objectName);

  private:
    friend class Runtime;
    friend class Object;
    Scene(Runtime& runtime, std::string path, std::string name);

    Runtime* runtime;
    std::string path;
    std::string name;
    std::vector<std::unique_ptr<Object>> roots;
    bool loaded = false;
    bool unloading = false;
    bool persistent = false;
    bool templates = false; // the hidden store of registered templates
};

// Builds a scene's objects into it.
using SceneBuilder = std::function<void(Scene& scene)>;

// An asynchronous operation of the frame driver: a scene load or unload, or a
// piece of queued work (the asset system's release of unused assets). Loads are
// served in order of priority (higher first), then of request; each is loaded
// on the first frame after its request and activated (built, or unloaded) once
// activation is allowed. An operation held at 0.9 keeps every later one
// waiting, as a held load does in an engine with one loading queue.
//
// Frames: an operation requested during frame N (in its callbacks, after its
// step 2) or between frames N and N + 1 is served at step 2 of frame N + 1,
// unless one before it is held, and before any component's callbacks of that
// frame; from then on IsDone is true, and its completion callbacks run there.
// A routine that checks IsDone at the end of every frame sees it at the end of
// frame N + 1; one that waits a frame and checks sees it in frame N + 1 after
// OnFrame. A served operation that could not do its work is done and Failed:
// an unload whose scene was no longer loaded by then, a load whose scene is no
// longer registered, work that threw.
class SceneOperation
{
  public:
    bool IsDone() const { return done; }
    // 0 when queued, 0.9 when loaded and waiting for activation, 1 when done.
    double Progress() const { return progress; }
    int Priority() const { return priority; }
    void SetPriority(int value);
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool value) { allowActivation = value; }
    // The loaded scene (null until done, or for an unload).
    Scene* GetScene() const { return scene.Get(); }
    // Done without doing its work; Error says why.
    bool Failed() const { return !error.empty(); }
    const std::string& Error() const { return error; }
    // Runs once when the operation is done; at once when it already is.
    void OnCompleted(std::function<void(SceneOperation&)> callback);

  private:
    friend class Runtime;
    Runtime* runtime = nullptr;
    bool unload = false;
    std::string target; // registered key of the scene to load
    Handle<Scene> unloadScene;
    std::function<void()> work; // queued work instead of a scene
    LoadSceneMode mode = LoadSceneMode::Single;
    int priority = 0;
    uint64_t serial = 0;
    bool loadedStage = false;
    bool allowActivation = true;
    bool done = false;
    double progress = 0;
    std::string error;
    Handle<Scene> scene;
    Event<SceneOperation&> completed;
};

} // namespace Engine
