#pragma once
// The graphics warm-up: right after the pool walk, while the loader still
// covers the screen, every material and mesh in memory is drawn once by a
// camera that sees only the warm-up objects, so that nothing is first handed
// to the graphics device in the middle of a battle. Headless the camera draws
// nothing; its renders are counted.
//
// One persistent instance, made on first use from the built-in template
// TemplateName (a camera child "Camera" and a warm-up object "WarmUp" with a
// mesh renderer and a mesh filter, whose own material and mesh are the
// defaults every warm-up object returns to). Objects are drawn in batches:
// one render per pass of the render items, at least parallelRender of them,
// each showing the next material and mesh (the defaults past either list).
//
// The lists hold each object in memory once: repeated entries are dropped by
// identity, which is all a comparison by shader over a hash by identity
// could drop anyway. Dropped too: materials whose name holds "/" or "Stencil"
// (engine-internal and UI masking materials) and meshes whose name holds a
// space or "Shared UI Mesh" (generated ones).

#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

class ResourceToGPULoader : public Engine::Component
{
  public:
    static constexpr std::string_view TemplateName = "ResourceToGPULoader/ResourceToGPULoader";
    static constexpr std::string_view CameraPath = "Camera";
    static constexpr std::string_view WarmUpPath = "WarmUp";
    // {0} milliseconds spent (2 decimals), {1}|{2} materials kept|found, {3}|{4} meshes kept|found.
    static constexpr std::string_view FindText =
        "ResourceToGPULoader.PushAllLoadedObjects() find.materials[{1}|{2}].meshes[{3}|{4}] time[{0} ms]";
    static constexpr std::string_view RenderText = "ResourceToGPULoader.PushAllLoadedObjects() render time[{0} ms]!";
    // {0} the template or part missing.
    static constexpr std::string_view MissingText = "ResourceToGPULoader: no {0}, nothing is warmed up";

    ResourceToGPULoader() = default;
    ResourceToGPULoader(const ResourceToGPULoader& other) : Component(other), parallelRender(other.parallelRender) {}

    // One warm-up object: its renderer switched as a whole.
    struct RenderItem
    {
        Engine::Handle<Engine::MeshRenderer> renderer;
        Engine::Handle<Engine::MeshFilter> filter;
        void SetEnabled(bool enabled) const;
    };

    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<Engine::MeshRenderer> renderer;
    Engine::Handle<Engine::MeshFilter> filter;
    // The least number of objects drawn per render.
    int32_t parallelRender = 8;
    Engine::MeshPtr defaultMesh;
    Engine::MaterialPtr defaultMaterial;
    std::vector<RenderItem> renderItems;

    // The instance, made from the built-in template on first use and kept
    // across scene loads; null (after one error line) without the template.
    static ResourceToGPULoader* Instance();
    // The whole warm-up of what is in memory now, with its two log lines.
    static void PushAllLoadedObjects();

    void LoadAssets(const std::vector<Engine::MaterialPtr>& materials, const std::vector<Engine::MeshPtr>& meshes);
    void LoadMeshes(const std::vector<Engine::MeshPtr>& meshes);
    void LoadMaterial(const Engine::MaterialPtr& material);
    void LoadMaterials(const std::vector<Engine::MaterialPtr>& materials);

    void OnCreate() override;
    void OnDestroyed() override;

    KELVO_RECORD(ResourceToGPULoader, KELVO_FIELD(parallelRender))

  private:
    static inline Engine::Handle<ResourceToGPULoader> instance;
    // Enabling adds copies of the warm-up object until there are `count`
    // items; every item then shows the defaults, switched on exactly when
    // enabling and among the first `count`.
    void ToggleEnabled(bool enabled, size_t count);
    bool Ready() const { return camera && !renderItems.empty(); }
};
