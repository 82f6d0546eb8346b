/*
 * Drives a Runtime through scene registration, immediate and queued loads, unloads and template
 * cloning, and judges the result by the order of lifecycle calls. Recorder components append
 * "tag.Hook" strings to a shared Journal, so the position of an entry shows when the engine made
 * that call. Queued work advances in Runtime::Step, which is why the asynchronous tests check
 * state both before and after a step. Objects and scenes may be destroyed inside a step, so a test
 * that asks about them afterwards holds a Handle instead of a raw pointer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "EngineTestSupport.h"
#include "platform/Log.h"

using namespace Engine;
using EngineTest::Journal;
using EngineTest::Recorder;
using ::testing::ElementsAre;

namespace
{
// Counts creations over all instances, which lets a test tell a reused singleton from a second
// one. The count is static and outlives the runtime, so a test sets it to 0 before measuring.
struct Service : Component
{
    static inline int created = 0;
    void OnCreate() override { ++created; }
};

// Registers scenes whose single root object records into the journal.
void RegisterRecorded(Runtime& runtime, std::shared_ptr<Journal> journal, const std::string& path,
                      const std::string& tag)
{
    // The builder runs when the scene is loaded, after this function has returned. It therefore
    // captures the journal pointer and the tag by value; references to these parameters would
    // dangle by then.
    runtime.RegisterScene(path,
                          [journal, tag](Scene& scene)
                          {
                              Object* root = scene.CreateObject(tag);
                              root->AddComponent<Recorder>(journal, tag);
                              // The child gets its own recorder so that the journal also shows the
                              // order between parent and child, for example "S.OnActivate" before
                              // "SChild.OnCreate".
                              Object* child = CreateObject(tag + "Child", root);
                              child->AddComponent<Recorder>(journal, tag + "Child");
                          });
}
} // namespace

TEST(SceneTest, StartHooksAndSingleLoads)
{
    Runtime runtime;
    // With a fixed step of 0 no physics steps run, so the expected call lists hold frame calls
    // alone. It is set after the Runtime exists because the time settings belong to the current
    // runtime.
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    RegisterRecorded(runtime, journal, "Scenes/Start", "S");
    RegisterRecorded(runtime, journal, "Scenes/Main", "M");
    // This hook runs while no registered scene is loaded yet. The service it creates has no
    // recorder and leaves no journal entry, but it must outlast the later single load, which the
    // singleton check below depends on.
    runtime.AddStartupHook(StartupTiming::BeforeSceneLoad,
                           [&]
                           {
                               journal->push_back("before");
                               runtime.EnsureSingleton<Service>("Service");
                           });
    runtime.AddStartupHook(StartupTiming::AfterSceneLoad, [&] { journal->push_back("after"); });
    // The short name is enough to find the scene registered as "Scenes/Start"; Name() then gives
    // the last part and Path() the whole.
    ASSERT_TRUE(runtime.Start("Start"));
    // The whole tree exists before the first OnCreate runs; the late hook comes
    // after OnCreate / OnActivate and before OnFirstFrame.
    EXPECT_THAT(*journal, ElementsAre("before", "S.OnCreate", "S.OnActivate", "SChild.OnCreate",
                                      "SChild.OnActivate", "after"));
    Scene* start = runtime.ActiveScene();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Name(), "Start");
    EXPECT_EQ(start->Path(), "Scenes/Start");
    EXPECT_EQ(runtime.SceneCount(), 1) << "the initial empty scene went with the single load";

    // This step uses up the first frame of the start scene. Clearing the journal afterwards leaves
    // the next list with what happens from the creation of "Kept" onwards.
    runtime.Step(0.02);
    journal->clear();
    // The raw pointer is useless once the single load has removed the scene, so the handle is what
    // can still be asked.
    Handle<Scene> hs(start);
    Object* kept = runtime.CreateObject("Kept");
    kept->AddComponent<Recorder>(journal, "K");
    kept->MarkSurviveSceneLoads();
    // A path with a file extension finds the scene registered without it. The new scene is active
    // as soon as the call returns, before any step.
    Scene* main = runtime.LoadScene("Scenes/Main.unity");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(runtime.ActiveScene(), main);
    runtime.Step(0.02);
    // K leads because it was created before the load. The step then runs phase by phase over all
    // objects: first frame, frame, late frame. The replaced scene gets no frame calls in that
    // step; its objects are deactivated and destroyed at the end, all OnDeactivate calls before
    // the first OnDestroyed.
    EXPECT_THAT(*journal,
                ElementsAre("K.OnCreate", "K.OnActivate", "M.OnCreate", "M.OnActivate", "MChild.OnCreate",
                            "MChild.OnActivate", "K.OnFirstFrame", "M.OnFirstFrame", "MChild.OnFirstFrame",
                            "K.OnFrame", "M.OnFrame", "MChild.OnFrame", "K.OnLateFrame", "M.OnLateFrame",
                            "MChild.OnLateFrame", "S.OnDeactivate", "SChild.OnDeactivate", "S.OnDestroyed",
                            "SChild.OnDestroyed"));
    EXPECT_TRUE(hs.IsNull());
    // The persistent scene that now holds "Kept" is not part of this count, so Main alone makes 1.
    EXPECT_EQ(runtime.SceneCount(), 1);
    EXPECT_EQ(runtime.FindObject("Kept"), kept);
    EXPECT_EQ(kept->GetScene(), runtime.PersistentScene());

    // The hook's own creation has already been counted, so the count restarts here and any further
    // OnCreate would show.
    Service::created = 0;
    EXPECT_EQ(runtime.EnsureSingleton<Service>("Service"), runtime.EnsureSingleton<Service>("Service"));
    EXPECT_EQ(Service::created, 0) << "the start-up hook already created it";

    // The capture begins just before the two failing calls, so its error count covers them alone:
    // one for the unknown scene and one for starting a runtime that has already started.
    LogCapture log;
    EXPECT_EQ(runtime.LoadScene("Nowhere"), nullptr);
    EXPECT_FALSE(runtime.Start("Start"));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST(SceneTest, AsyncLoadsByPriorityWithHeldActivationAndAsyncUnload)
{
    Runtime runtime;
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    RegisterRecorded(runtime, journal, "A", "A");
    RegisterRecorded(runtime, journal, "B", "B");
    RegisterRecorded(runtime, journal, "C", "C");

    // The requests are made in the opposite order to their priorities, 0 and then 5, so a
    // completion list of B, A can come from priority alone and not from request order.
    auto a = runtime.LoadSceneAsync("A", LoadSceneMode::Additive, 0);
    auto b = runtime.LoadSceneAsync("B", LoadSceneMode::Additive, 5);
    std::vector<std::string> completed;
    // The callbacks can be attached after the request because nothing is served before the next
    // step. They read the scene's name, so the operation must already hold its loaded scene when
    // it reports completion.
    a->OnCompleted([&](SceneOperation& op) { completed.push_back(op.GetScene()->Name()); });
    b->OnCompleted([&](SceneOperation& op) { completed.push_back(op.GetScene()->Name()); });
    EXPECT_FALSE(a->IsDone());
    EXPECT_EQ(journal->size(), 0u) << "nothing loads before the next frame";
    runtime.Step(0.02);
    EXPECT_EQ(completed, (std::vector<std::string>{"B", "A"})) << "higher priority first";
    // Additive loads keep what is there: the initial empty scene plus A and B.
    EXPECT_EQ(runtime.SceneCount(), 3);

    auto c = runtime.LoadSceneAsync("C", LoadSceneMode::Additive);
    // Activation has to be held back before the next step, which would otherwise finish the load
    // as it did for A and B.
    c->SetAllowSceneActivation(false);
    runtime.Step(0.02);
    runtime.Step(0.02);
    EXPECT_FALSE(c->IsDone());
    // Two steps have passed, so 0.9 is a value the operation waits at and not one it passes
    // through. Until activation is allowed the scene cannot be found by name either.
    EXPECT_DOUBLE_EQ(c->Progress(), 0.9);
    EXPECT_EQ(runtime.FindScene("C"), nullptr);
    c->SetAllowSceneActivation(true);
    runtime.Step(0.02);
    EXPECT_TRUE(c->IsDone());
    ASSERT_NE(runtime.FindScene("C"), nullptr);

    // Unloading destroys the scene's objects with OnDestroyed on its frame.
    Scene* sceneA = runtime.FindScene("A");
    // Both the scene and its root are gone after the step below, so the root is watched through a
    // handle and the scene is looked up again by name.
    Handle<Object> rootA(sceneA->Root(0));
    journal->clear();
    auto unload = runtime.UnloadSceneAsync(sceneA);
    ASSERT_NE(unload, nullptr);
    // The request itself destroys nothing; the objects live until the next step serves it.
    EXPECT_TRUE(rootA);
    runtime.Step(0.02);
    EXPECT_TRUE(unload->IsDone());
    EXPECT_TRUE(rootA.IsNull());
    // Single entries are counted instead of matching the whole journal, because the recorders of B
    // and C are still loaded and write their frame calls in the same step.
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "A.OnDestroyed"), 1);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "AChild.OnDestroyed"), 1);
    EXPECT_EQ(std::count(journal->begin(), journal->end(), "A.OnFrame"), 0)
        << "destroyed before the frame's calls";
    EXPECT_EQ(runtime.FindScene("A"), nullptr);

    // Moving an object into another scene makes it go with that scene.
    Object* mover = runtime.CreateObject("Mover");
    Scene* sceneB = runtime.FindScene("B");
    ASSERT_TRUE(runtime.MoveObjectToScene(mover, sceneB));
    EXPECT_EQ(mover->GetScene(), sceneB);
    // The handle is taken before the unload, as the mover pointer must not be used once scene B
    // has taken the object with it.
    Handle<Object> hm(mover);
    // The returned operation is dropped, and the unload still happens: the runtime keeps queued
    // operations going without the caller's help.
    runtime.UnloadSceneAsync(sceneB);
    runtime.Step(0.02);
    EXPECT_TRUE(hm.IsNull());

    LogCapture log;
    // A request that cannot be accepted gives null and an error in the log at once. This differs
    // from an accepted request that fails at its turn, which reports through its operation as in
    // the next test.
    EXPECT_EQ(runtime.UnloadSceneAsync(runtime.PersistentScene()), nullptr);
    EXPECT_EQ(runtime.LoadSceneAsync("Missing"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 2u);
}

TEST(SceneTest, OperationsReportDoneOnTheNextFrameAndFailWhenTheirWorkCannotBeDone)
{
    Runtime runtime;
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    RegisterRecorded(runtime, journal, "A", "A");
    RegisterRecorded(runtime, journal, "B", "B");
    // These loads finish inside the call, so A can be found and unloaded right away without a
    // step.
    runtime.LoadScene("A", LoadSceneMode::Additive);
    runtime.LoadScene("B", LoadSceneMode::Additive);

    // Queued work runs among the scene operations, in request order.
    std::vector<std::string> order;
    auto unload = runtime.UnloadSceneAsync(runtime.FindScene("A"));
    // A is still loaded when this second request is made, so it is accepted like the first. The
    // first one removes the scene, and the second finds it gone when its turn comes.
    auto again = runtime.UnloadSceneAsync(runtime.FindScene("A"));
    auto work = runtime.QueueOperation([&] { order.push_back("work"); });
    // The exception does not leave Step. It is caught for this operation and its text becomes the
    // operation's error.
    auto failing = runtime.QueueOperation([] { throw std::runtime_error("the release broke"); });
    unload->OnCompleted([&](SceneOperation&) { order.push_back("unload"); });
    EXPECT_FALSE(work->IsDone());
    EXPECT_TRUE(order.empty()) << "nothing is served before the next frame";
    // The frame count is noted so that the check after the step proves all four operations were
    // served in a single frame.
    const int64_t requested = Time::FrameCount();
    runtime.Step(0.02);
    EXPECT_EQ(Time::FrameCount(), requested + 1);
    // "unload" comes before "work" because a completion callback runs when its own operation
    // finishes, not after the whole queue has been served.
    EXPECT_EQ(order, (std::vector<std::string>{"unload", "work"}));
    // Done means finished, whether well or badly; the failed operations count as done too, so a
    // caller has to ask Failed() as well.
    for (const auto& done : {unload, again, work, failing})
        EXPECT_TRUE(done->IsDone());
    EXPECT_FALSE(unload->Failed());
    EXPECT_FALSE(work->Failed());
    EXPECT_TRUE(again->Failed()) << "its scene was gone by its turn";
    EXPECT_EQ(again->Error(), "the scene is no longer loaded");
    EXPECT_EQ(failing->Error(), "the release broke");
    EXPECT_TRUE(runtime.QueueOperation({})->IsDone()) << "no work: done at once";
}

TEST(SceneTest, TemplatesAreDeepCopied)
{
    Runtime runtime;
    Time::SetFixedDeltaTime(0);
    auto journal = std::make_shared<Journal>();
    Object* t = runtime.CreateTemplate("Unit");
    t->SetLocalScale({2, 2, 2});
    t->SetLayer(8);
    auto* rec = t->AddComponent<Recorder>(journal, "U");
    // A child created below a template belongs to the template. Its recorder stays silent as well,
    // which the empty journal after the step confirms.
    Object* skin = runtime.CreateObject("Skin", t);
    skin->AddComponent<Recorder>(journal, "Skin");
    // An inactive child shows two things in the copies: the active flag is cloned, and an inactive
    // object gets OnCreate without OnActivate.
    skin->SetActive(false);
    runtime.Step(0.02);
    EXPECT_TRUE(journal->empty()) << "templates get no callbacks";

    Object* parent = runtime.CreateObject("Pool");
    // The parent's scale of 3 differs from the template's 2 on purpose. A copy that kept its world
    // scale would end up with a local scale of 2/3 instead of 2.
    parent->SetLocalScale({3, 3, 3});
    Object* a = runtime.Instantiate("Unit", parent);
    Object* b = Instantiate("Unit", parent);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Parent(), parent);
    EXPECT_EQ(a->LocalScale(), Vector3(2, 2, 2)) << "the template's local scale";
    EXPECT_EQ(a->Layer(), 8);
    EXPECT_NE(a->GetComponent<Recorder>(), rec);
    ASSERT_NE(a->Find("Skin"), nullptr);
    EXPECT_FALSE(a->Find("Skin")->ActiveSelf());
    // The copied recorders write into the same journal as their source. Each of the two copies
    // adds three entries, with no OnActivate for the inactive skin.
    EXPECT_THAT(*journal, ElementsAre("U.OnCreate", "U.OnActivate", "Skin.OnCreate", "U.OnCreate",
                                      "U.OnActivate", "Skin.OnCreate"));

    // The copies are independent of the template and of each other.
    a->Find("Skin")->SetName("Changed");
    // The tag is changed on one copy so that shared component state would show up in the template
    // or in the other copy.
    a->GetComponent<Recorder>()->tag = "A";
    EXPECT_EQ(t->Find("Skin"), skin);
    EXPECT_EQ(rec->tag, "U");
    EXPECT_EQ(b->GetComponent<Recorder>()->tag, "U");
    EXPECT_NE(b->Find("Skin"), nullptr);
    // A copy of a copy keeps every component.
    Object* c = Instantiate(*a->Find("Changed"), parent);
    EXPECT_NE(c->GetComponent<Recorder>(), nullptr);
    // Cloning a live object takes its present state: the new recorder has the tag "A" set above,
    // not the template's "U".
    auto* again = Instantiate(*a, parent)->GetComponent<Recorder>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tag, "A");

    Destroy(a);
    runtime.Step(0.02);
    // Destroying a copy leaves the template registered and ready for further copies.
    EXPECT_NE(runtime.FindTemplate("Unit"), nullptr);
    LogCapture log;
    EXPECT_EQ(runtime.Instantiate("Nothing"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

namespace
{
// Holds handles into its own template tree; copies must point at their own tree.
struct Rig : Component
{
    Handle<Object> muzzle;
    Handle<Object> outside;
    // A copy begins with the handles of its source, so each one goes through the map. Remap turns
    // a handle into the cloned tree into its counterpart in the copy and returns a handle to
    // anything else unchanged.
    void RemapReferences(const CloneMap& map) override
    {
        muzzle = map.Remap(muzzle);
        outside = map.Remap(outside);
    }
};
} // namespace

TEST(SceneTest, InstantiateRemapsReferencesAndResolvesUnknownNames)
{
    Runtime runtime;
    Object* world = runtime.CreateObject("World");
    Object* t = runtime.CreateTemplate("Tower");
    auto* rig = t->AddComponent<Rig>();
    rig->muzzle = runtime.CreateObject("Muzzle", t);
    // The world object is not part of the template tree, so the copy must keep pointing at this
    // very object.
    rig->outside = world;
    Object* copy = runtime.Instantiate("Tower");
    auto* copied = copy->GetComponent<Rig>();
    EXPECT_EQ(copied->muzzle.Get(), copy->Find("Muzzle"));
    EXPECT_EQ(copied->outside.Get(), world);

    std::vector<std::string> asked;
    // The resolver is asked when no template of that name exists. The template it creates is
    // registered in the runtime, so the second Instantiate finds it and the resolver is asked
    // once.
    runtime.SetTemplateResolver(
        [&](Runtime& r, std::string_view name) -> Object*
        {
            asked.emplace_back(name);
            return name == "FromContent" ? r.CreateTemplate("FromContent") : nullptr;
        });
    EXPECT_NE(runtime.Instantiate("FromContent"), nullptr);
    EXPECT_NE(runtime.Instantiate("FromContent"), nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"FromContent"}));

    std::vector<std::string> loaded, unloaded;
    runtime.sceneLoaded.Add([&](Scene& s) { loaded.push_back(s.Name()); });
    runtime.sceneUnloaded.Add([&](Scene& s) { unloaded.push_back(s.Name()); });
    // A scene resolver returns a builder, not a scene; a null builder means that the name is
    // unknown.
    runtime.SetSceneResolver(
        [](std::string_view name) -> SceneBuilder
        {
            if (name != "Scenes/Loader") return nullptr;
            return [](Scene& s) { s.CreateObject("Overlay"); };
        });
    ASSERT_NE(runtime.LoadScene("Scenes/Loader", LoadSceneMode::Additive), nullptr);
    // The resolved builder has been registered, and the short name finds it just as with a scene
    // registered by hand.
    EXPECT_TRUE(runtime.IsSceneRegistered("Loader"));
    runtime.UnloadSceneAsync(runtime.FindScene("Loader"));
    runtime.Step(0.02);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Loader"}));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"Loader"}));
}
