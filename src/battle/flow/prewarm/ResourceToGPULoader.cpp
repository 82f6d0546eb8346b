/*
 * Hangs materials and meshes on a growing set of copies of one template object and renders a
 * camera by hand, so that each one goes through a draw. PushAllLoadedObjects gathers and filters
 * the lists, then passes them to LoadAssets on the shared instance; the other Load methods take a
 * caller's own list. All of them work on renderItems, whose first entry is the template's own
 * object, registered in OnCreate. Rendering sits between ToggleEnabled(true, ...), which switches
 * camera and items on, and ToggleEnabled(false, 1), which switches them off and restores the
 * defaults.
 */
#include "battle/flow/prewarm/ResourceToGPULoader.h"

#include <algorithm>
#include <string>

#include "foundation/content/BuiltinResourceFolder.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace
{

constexpr std::string_view MaterialNameDrops[] = {"/", "Stencil"};
constexpr std::string_view MeshNameDrops[] = {" ", "Shared UI Mesh"};

// Keeps the found order and drops an object if any part occurs anywhere in its name, matching
// case: a mesh "Tree 01" goes for its space, "Tree01" stays. Entries are dereferenced, so none may
// be null.
template <class Ptr, size_t N> std::vector<Ptr> Kept(const std::vector<Ptr>& found, const std::string_view (&drops)[N])
{
    std::vector<Ptr> kept;
    for (const auto& object : found)
        if (std::none_of(std::begin(drops), std::end(drops),
                         [&](std::string_view part) { return object->name.find(part) != std::string::npos; }))
            kept.push_back(object);
    return kept;
}

// Milliseconds since `start` on the engine's real-time clock, which moves
// between frames only: a warm-up inside one frame reads 0.00.
std::string MillisecondsSince(double start)
{
    return Engine::Numbers::Fixed((Engine::Time::RealtimeSinceStartup() - start) * 1000.0, 2);
}

} // namespace

void ResourceToGPULoader::RenderItem::SetEnabled(bool enabled) const
{
    if (renderer) renderer->SetEnabled(enabled);
}

ResourceToGPULoader* ResourceToGPULoader::Instance()
{
    // The handle is set by OnCreate, not here. Once OnDestroyed has cleared it, the next call
    // makes a new instance.
    if (ResourceToGPULoader* live = instance.Get()) return live;
    Engine::Runtime* runtime = Engine::Runtime::Current();
    Engine::Object* made = nullptr;
    if (Engine::Object* original = Kelvo::Content::BuiltinResourceFolder::LoadTemplate(TemplateName); original && runtime)
        made = runtime->Instantiate(*original);
    ResourceToGPULoader* loader = made ? made->GetComponent<ResourceToGPULoader>() : nullptr;
    // No template, no runtime and a template without this component all end here; in the last case
    // the useless copy is destroyed.
    if (!loader)
    {
        Engine::Log::Error(Engine::Format(MissingText, std::string("template ") + std::string(TemplateName)));
        if (made) Engine::Destroy(made);
        return nullptr;
    }
    made->MarkSurviveSceneLoads();
    return loader;
}

void ResourceToGPULoader::PushAllLoadedObjects()
{
    const double findStart = Engine::Time::RealtimeSinceStartup();
    // Each object in memory is listed once, so no entry repeats.
    const std::vector<Engine::MeshPtr> foundMeshes = Engine::Mesh::All();
    // The lists are taken before Instance() may create the loader, so whatever a first creation
    // brings into memory is not in them.
    const std::vector<std::shared_ptr<Engine::Material>> foundMaterials = Engine::Material::All();
    const std::vector<std::shared_ptr<Engine::Material>> keptMaterials = Kept(foundMaterials, MaterialNameDrops);
    const std::vector<Engine::MaterialPtr> materials(keptMaterials.begin(), keptMaterials.end());
    const std::vector<Engine::MeshPtr> meshes = Kept(foundMeshes, MeshNameDrops);
    Engine::Log::Message(Engine::Format(FindText, MillisecondsSince(findStart), materials.size(),
                                        foundMaterials.size(), meshes.size(), foundMeshes.size()));

    const double renderStart = Engine::Time::RealtimeSinceStartup();
    if (ResourceToGPULoader* loader = Instance()) loader->LoadAssets(materials, meshes);
    Engine::Log::Message(Engine::Format(RenderText, MillisecondsSince(renderStart)));
}

void ResourceToGPULoader::OnCreate()
{
    // Registered before the parts are checked: an incomplete loader stays the instance, and its
    // Load methods return at Ready() because renderItems is still empty.
    instance = Engine::Handle<ResourceToGPULoader>(this);
    Engine::Object* own = GetObject();
    if (Engine::Object* found = own->Find(CameraPath)) camera = Engine::Handle<Engine::Camera>(found->GetComponent<Engine::Camera>());
    if (Engine::Object* warmUp = own->Find(WarmUpPath))
    {
        renderer = Engine::Handle<Engine::MeshRenderer>(warmUp->GetComponent<Engine::MeshRenderer>());
        filter = Engine::Handle<Engine::MeshFilter>(warmUp->GetComponent<Engine::MeshFilter>());
    }
    if (!camera || !renderer || !filter)
    {
        Engine::Log::Error(Engine::Format(MissingText, !camera ? "camera" : "warm-up object"));
        return;
    }
    // Taken at creation, not at the first frame: the setup warms up in the
    // frame that makes the instance.
    defaultMesh = filter->SharedMesh();
    defaultMaterial = renderer->SharedMaterial();
    renderer->SetEnabled(false);
    camera->SetEnabled(false);
    renderItems.push_back({renderer, filter});
}

void ResourceToGPULoader::OnDestroyed()
{
    // Destroying another copy must not unregister the live one.
    if (instance.Get() == this) instance = {};
}

void ResourceToGPULoader::ToggleEnabled(bool enabled, size_t count)
{
    camera->SetEnabled(enabled);
    if (enabled)
    {
        Engine::Object* original = renderer->GetObject();
        // The items only grow and are reused: with parallelRender at 8 the first warm-up adds 7
        // copies, later ones none.
        while (renderItems.size() < count)
        {
            Engine::Object* copy = GetObject()->GetRuntime().Instantiate(*original, original->Parent());
            copy->SetLocalPosition(Engine::Vector3());
            renderItems.push_back({Engine::Handle<Engine::MeshRenderer>(copy->GetComponent<Engine::MeshRenderer>()),
                                   Engine::Handle<Engine::MeshFilter>(copy->GetComponent<Engine::MeshFilter>())});
        }
    }
    // Visits the items past `count` too, so that extras from a larger batch are switched off.
    for (size_t i = 0; i < renderItems.size(); ++i)
    {
        const RenderItem& item = renderItems[i];
        item.SetEnabled(enabled && i < count);
        if (item.renderer) item.renderer->SetSharedMaterial(defaultMaterial);
        if (item.filter) item.filter->SetSharedMesh(defaultMesh);
    }
}

void ResourceToGPULoader::LoadAssets(const std::vector<Engine::MaterialPtr>& materials,
                                     const std::vector<Engine::MeshPtr>& meshes)
{
    if (!Ready()) return;
    const size_t n = std::max(materials.size(), meshes.size());
    // Clamped before the cast: a negative parallelRender would turn into a huge count and endless
    // copies.
    ToggleEnabled(true, size_t(std::max(parallelRender, 1)));
    // With 20 materials, 5 meshes and 8 items, `next` runs 8, 16, 24: three renders, the last with
    // items 20 to 23 switched off. Two empty lists render nothing.
    for (size_t next = 0; next < n;)
    {
        for (const RenderItem& item : renderItems)
        {
            const size_t i = next++;
            item.SetEnabled(i < n);
            if (item.renderer) item.renderer->SetSharedMaterial(i < materials.size() ? materials[i] : defaultMaterial);
            if (item.filter) item.filter->SetSharedMesh(i < meshes.size() ? meshes[i] : defaultMesh);
        }
        // Rendered only after the whole pass is set up, since one render has to cover every item.
        camera->Render();
    }
    ToggleEnabled(false, 1);
}

void ResourceToGPULoader::LoadMeshes(const std::vector<Engine::MeshPtr>& meshes) { LoadAssets({}, meshes); }

void ResourceToGPULoader::LoadMaterial(const Engine::MaterialPtr& material) { LoadMaterials({material}); }

void ResourceToGPULoader::LoadMaterials(const std::vector<Engine::MaterialPtr>& materials)
{
    if (!Ready()) return;
    // One item, so each material gets a render of its own on the default mesh.
    ToggleEnabled(true, 1);
    const RenderItem& item = renderItems.front();
    for (const Engine::MaterialPtr& material : materials)
    {
        if (item.renderer) item.renderer->SetSharedMaterial(material);
        camera->Render();
    }
    ToggleEnabled(false, 1);
}
