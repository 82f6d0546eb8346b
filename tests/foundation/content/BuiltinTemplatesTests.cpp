// Built-in resources that are object templates: read from the Resources
// folder as trees, registered once per runtime, instantiated like any template.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/content/BuiltinResourceFolder.h"
#include "foundation/content/EngineComponents.h"
#include "platform/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/storage/BuiltinResources.h"
#include "support/TestSupport.h"

namespace
{

// Gives each test a temporary folder with one good template and one JSON array that is no tree.
// What BuiltinResources holds outlives a test, so it is cleared both before and after each one.
struct BuiltinTemplates : ::testing::Test
{
    RavikTest::TempDir folder;
    Engine::LogCapture log;

    void SetUp() override
    {
        Engine::BuiltinResources::Clear();
        Kelvo::Content::RegisterEngineComponents();
        Write("Warm/Loader.json", R"({"name":"Loader","children":[{"name":"Eye","components":[{"type":"Camera"}]}]})");
        Write("Broken.json", "[1, 2]");
        Kelvo::Content::BuiltinResourceFolder::Install(folder.Path());
    }
    void TearDown() override { Engine::BuiltinResources::Clear(); }
    void Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path file = folder.Path() / name;
        // An output stream does not create folders, so Warm has to exist before Loader.json can be
        // opened in it.
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of the statement, so the text is on disk before
        // Install runs.
        std::ofstream(file) << text;
    }
};

TEST_F(BuiltinTemplates, ATemplateIsBuiltOncePerRuntimeAndItsCopiesSurviveSceneLoads)
{
    using Kelvo::Content::BuiltinResourceFolder;
    {
        // The inner scope ends this runtime before the next one is made, so the later load cannot
        // be answered from a runtime that is still alive.
        Engine::Runtime runtime;
        runtime.Start();
        Engine::Object* original = BuiltinResourceFolder::LoadTemplate("Warm/Loader");
        ASSERT_NE(original, nullptr);
        EXPECT_TRUE(original->IsTemplate());
        EXPECT_EQ(BuiltinResourceFolder::LoadTemplate("Warm/Loader"), original);
        Engine::Object* copy = runtime.Instantiate(*original);
        ASSERT_NE(copy->Find("Eye"), nullptr);
        EXPECT_NE(copy->Find("Eye")->GetComponent<Engine::Camera>(), nullptr);
        copy->MarkSurviveSceneLoads();
        EXPECT_EQ(copy->GetScene(), runtime.PersistentScene());
    }
    // A new runtime builds its own.
    Engine::Runtime next;
    EXPECT_NE(BuiltinResourceFolder::LoadTemplate("Warm/Loader"), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());

    EXPECT_EQ(BuiltinResourceFolder::LoadTemplate("Warm/Missing"), nullptr);
    EXPECT_EQ(BuiltinResourceFolder::LoadTemplate("../outside"), nullptr);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
    EXPECT_EQ(BuiltinResourceFolder::LoadTemplate("Broken"), nullptr);
    // The capture was still empty one check earlier, so this single error belongs to Broken, which
    // exists but holds an array. The missing name and the one leading out of the folder gave null
    // without an error.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
}

} // namespace
