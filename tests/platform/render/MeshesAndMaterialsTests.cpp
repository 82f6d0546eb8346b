// Meshes and materials as records held in memory: the enumeration of every
// live one, sharing by name, texture properties, and the counted render-now.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

using namespace Engine;

namespace
{

// The names of the objects listed after the first `skip`.
template <class T> std::vector<std::string> NamesAfter(const std::vector<std::shared_ptr<T>>& listed, size_t skip)
{
    // Stays empty when the list is no longer than `skip`.
    std::vector<std::string> names;
    for (size_t i = skip; i < listed.size(); ++i)
        names.push_back(listed[i]->name);
    return names;
}

} // namespace

TEST(ResourcesInMemory, EveryLiveMaterialAndMeshIsListedOnceInCreationOrderAndContentNamesShareOne)
{
    // The lists span the whole process, so whatever is already alive is counted first and skipped
    // later. Fixed totals would depend on which tests ran before.
    const size_t materialsBefore = Material::All().size();
    const size_t meshesBefore = Mesh::All().size();
    auto rock = std::make_shared<const Material>("rock");
    auto water = std::make_shared<Material>("water");
    // The copy keeps the name, which is why "water" is expected twice below.
    auto copy = Material::Instantiate(*water);
    auto temporary = std::make_shared<Material>("gone");
    // Dropping the only owner takes the material off the list, so "gone" must not appear between
    // the others.
    temporary.reset();
    // A material that no shared pointer owns is not listed, though it is alive during the check.
    Material onStack("not shared");
    EXPECT_EQ(NamesAfter(Material::All(), materialsBefore), (std::vector<std::string>{"rock", "water", "water"}));
    EXPECT_EQ(Material::All().back(), copy);

    Runtime runtime;
    Object* left = runtime.CreateObject("Left");
    Object* right = runtime.CreateObject("Right");
    auto* a = left->AddComponent<MeshRenderer>();
    auto* b = right->AddComponent<MeshRenderer>();
    // Two slots with one name must hold the same object, and so must the slot of the other
    // renderer. The checks below compare pointers, not names.
    a->SetMaterialNames({"lava", "lava"});
    b->SetMaterialNames({"lava"});
    EXPECT_EQ(a->SharedMaterials()[0], b->SharedMaterial());
    EXPECT_EQ(a->SharedMaterials()[1], b->SharedMaterial());
    EXPECT_EQ(Material::Shared("lava"), b->SharedMaterial());
    auto* fa = left->AddComponent<MeshFilter>();
    auto* fb = right->AddComponent<MeshFilter>();
    fa->SetMeshName("strip");
    fb->SetMeshName("strip");
    EXPECT_EQ(fa->SharedMesh(), fb->SharedMesh());
    EXPECT_EQ(fb->MeshName(), "strip");
    // An empty name lets go of the mesh. The first filter still holds "strip", so it stays listed,
    // and only once.
    fb->SetMeshName("");
    EXPECT_EQ(fb->SharedMesh(), nullptr);
    EXPECT_EQ(NamesAfter(Mesh::All(), meshesBefore), std::vector<std::string>{"strip"});

    // Once nothing holds a shared material, its name loads a new one.
    a->SetSharedMaterials({});
    // This releases the last hold on "lava", the slots of the other renderer having been emptied
    // just before. A null material leaves no slots at all rather than one empty slot.
    b->SetSharedMaterial(nullptr);
    EXPECT_TRUE(b->SharedMaterials().empty());
    // The three are "rock", "water" and its copy. The lookup by name must therefore not keep a
    // material alive by itself.
    EXPECT_EQ(Material::All().size(), materialsBefore + 3);
    // Held in a variable so that the newly loaded material is still alive when the list is read.
    auto again = Material::Shared("lava");
    EXPECT_EQ(again->name, "lava");
    EXPECT_EQ(NamesAfter(Material::All(), materialsBefore).back(), "lava");
}

TEST(ResourcesInMemory, AMeshIsClearedThenAssignedAndEachWriteCounts)
{
    Mesh mesh("quad");
    mesh.SetVertices({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 1)});
    mesh.SetUVs({Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)});
    mesh.SetTriangles({1, 0, 2, 1, 2, 3});
    EXPECT_EQ(mesh.Vertices().size(), 4u);
    EXPECT_EQ(mesh.UVs()[3], Vector2(1, 1));
    EXPECT_EQ(mesh.Triangles().size(), 6u);
    // One write for each of the three setters, however many elements they were given.
    EXPECT_EQ(mesh.Writes(), 3);
    mesh.Clear();
    EXPECT_TRUE(mesh.Vertices().empty() && mesh.UVs().empty() && mesh.Triangles().empty());
    // Clearing empties three arrays but counts as a single write, so 3 becomes 4.
    EXPECT_EQ(mesh.Writes(), 4);
}

TEST(ResourcesInMemory, MaterialTexturesAndTheMainOffsetAreTheCopysOwn)
{
    const int32_t mainTex = Shader::PropertyToID("_MainTex");
    Material shared("flipbook");
    auto frame = std::make_shared<const Texture>(Texture{"fire_01"});
    shared.SetTexture(mainTex, frame);
    shared.SetMainTextureOffset(Vector2(0.25f, 0));
    // Copied after the texture and offset were set, so the copy starts with both. The writes that
    // follow must not reach back into the source.
    auto copy = Material::Instantiate(shared);
    copy->SetTexture(mainTex, std::make_shared<const Texture>(Texture{"fire_02"}));
    copy->SetMainTextureOffset(Vector2(0.5f, 1));
    // Compares pointers: the source still holds the very texture it was given.
    EXPECT_EQ(shared.GetTexture(mainTex), frame);
    EXPECT_EQ(copy->GetTexture(mainTex)->name, "fire_02");
    EXPECT_EQ(shared.MainTextureOffset(), Vector2(0.25f, 0));
    EXPECT_EQ(copy->MainTextureOffset(), Vector2(0.5f, 1));
    // A property that was never set is reported as absent and reads as null.
    EXPECT_FALSE(shared.HasTexture(Shader::PropertyToID("_BumpMap")));
    EXPECT_EQ(shared.GetTexture(Shader::PropertyToID("_BumpMap")), nullptr);
}

TEST(CameraRender, ARenderNowDrawsNothingAndIsCountedAndAnnounced)
{
    Runtime runtime;
    Camera* camera = runtime.CreateObject("WarmUpCamera")->AddComponent<Camera>();
    Camera* other = runtime.CreateObject("Main")->AddComponent<Camera>();
    std::vector<const Camera*> announced;
    // The event is shared by all cameras and the listener refers to a local vector, so it has to
    // be removed before the test ends, or a later render would write into a dead vector.
    const ListenerId listening = Camera::Rendered().Add([&](const Camera& c) { announced.push_back(&c); });
    // A camera that is switched off still renders on request. Its two calls count 2, and the other
    // camera keeps its own count of 1.
    camera->SetEnabled(false);
    camera->Render();
    camera->Render();
    other->Render();
    Camera::Rendered().Remove(listening);
    EXPECT_EQ(camera->RenderCount(), 2);
    EXPECT_EQ(other->RenderCount(), 1);
    EXPECT_EQ(announced, (std::vector<const Camera*>{camera, camera, other}));
    EXPECT_TRUE(camera->DrawList().empty()) << "rendering now does not switch the camera on";
}
