/*
 * Checks the ways JSON and text content reach C++ objects: component fields filled through a
 * record mapping, whole records read through a content source, and built-in resources answered
 * from a folder. Each path is fed good and bad input, and the captured log shows what was refused.
 * Component types, built-in resources and the current VersionHolder are shared by the whole
 * process, so the tests that change them also clear them again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/content/BuiltinResourceFolder.h"
#include "foundation/content/ContentRecords.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/content/RecordFields.h"
#include "foundation/json/Serializer.h"
#include "foundation/json/VersionHolder.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"
#include "support/TestSupport.h"

using namespace Engine;
using namespace Kelvo::Content;
using namespace Kelvo::JSON;

namespace
{

// A record inside a record: its armor arrives as 3 only if the mapping follows nested objects.
struct Stats
{
    int32_t armor = 0;
    KELVO_RECORD(Stats, KELVO_FIELD(armor))
};

// The defaults differ from the values in the test's text, so a refused field shows by keeping its
// default, such as maxHp staying 10.
class MappedHealth : public Component
{
public:
    int32_t maxHp = 10;
    std::string label = "none";
    std::vector<float> speeds;
    Stats stats;
    KELVO_RECORD(MappedHealth, KELVO_FIELD(maxHp), KELVO_FIELD(label), KELVO_FIELD(speeds), KELVO_FIELD(stats))
};

} // namespace

TEST(RecordFields, MappedComponentsTakeTheirFieldsAndReportTheBadOnes)
{
    Runtime runtime;
    RecordFields::RegisterComponent<MappedHealth>("MappedHealth");
    const char* text = R"({"components":[{"type":"MappedHealth","fields":{
        "maxHp":"lots","label":"boss","speeds":5,"stats":{"armor":3},"colour":"red"}}]})";
    LogCapture log;
    Object* t = ObjectTreeData::RegisterTemplate(runtime, "boss", text, "Maelon/Templates/Misc/boss.json");
    // The component is already built, so the type can go at once. Doing it before the first ASSERT
    // matters, because a failed ASSERT leaves the test and would keep the type registered for
    // later ones.
    ComponentRegistry::Unregister("MappedHealth");
    ASSERT_TRUE(t);
    auto* h = t->GetComponent<MappedHealth>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->maxHp, 10);
    EXPECT_EQ(h->label, "boss");
    EXPECT_TRUE(h->speeds.empty());
    EXPECT_EQ(h->stats.armor, 3);
    // The text gives the root no name, so the object is reported under the registered name, boss.
    const std::string prefix = "Maelon/Templates/Misc/boss.json: object [boss] component [MappedHealth] field ";
    // The whole list is compared, so a needless warning about label or stats would fail as well.
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  prefix + "[maxHp]: Deserializer.ReadValue(\"lots\", Int32) Parse Error!",
                  prefix + "[speeds]: expected an array",
                  prefix + "[colour]: unknown field, left out",
              }));
    // Instances copy the template's values.
    Object* copy = runtime.Instantiate("boss");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetComponent<MappedHealth>()->label, "boss");
}

TEST(ContentRecords, ReadsRecordsByPathAndReportsWhatItCannot)
{
    RavikTest::TempDir dir;
    FolderContentSource folder(RavikTest::SourceDir() / "content");
    auto holder = ContentRecords::Read<Kelvo::VersionHolder>(folder, "Resources/VersionHolder.json");
    ASSERT_TRUE(holder);
    // These values come from the real file in the content folder and change with it.
    EXPECT_EQ(holder->platform, "Android");
    EXPECT_EQ(holder->versionCode, 1);

    LogCapture log;
    EXPECT_FALSE(ContentRecords::Read<Kelvo::VersionHolder>(folder, "Resources/Nothing.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, Format(ContentRecords::NotFoundText, "Resources/Nothing.json")));
    log.Clear();
    EXPECT_FALSE(ContentRecords::Parse<Kelvo::VersionHolder>(R"({"versionCode":"x"})", "v.json"));
    ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    // A search that may match only at position 0 is a test for a prefix; the parser's own reason
    // after it is left open.
    EXPECT_EQ(log.Texts(LogLevel::Error)[0].rfind("ContentRecords: [v.json] is not a readable record: ", 0), 0u);
}

TEST(BuiltinResourceFolder, AnswersBuiltInResourcesFromTheResourcesFolder)
{
    BuiltinResources::Clear();
    // With no holder set, the answers below have to come from the installed folder.
    Kelvo::VersionHolder::Set(nullptr);
    BuiltinResourceFolder::Install(RavikTest::SourceDir() / "content/Resources");
    EXPECT_EQ(Kelvo::VersionHolder::Platform(), "Android");
    EXPECT_EQ(Kelvo::VersionHolder::VersionMajor(), 1);
    // A name without a registered type is a text resource.
    auto text = BuiltinResources::LoadText("AssetSystemSettings");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("concurrentDownloads"), std::string::npos);
    EXPECT_FALSE(BuiltinResources::Has("../content/BundleLayout"));
    EXPECT_FALSE(BuiltinResources::Has("Missing"));
    BuiltinResources::Clear();
    Kelvo::VersionHolder::Set(nullptr);
}

TEST(BuiltinResourceFolder, AnotherFolderStartsFromItsOwnResources)
{
    BuiltinResources::Clear();
    RavikTest::TempDir first, second;
    std::ofstream(first.Path() / "Notes.txt") << "first";
    std::ofstream(first.Path() / "Only.txt") << "first only";
    std::ofstream(second.Path() / "Notes.txt") << "second";
    // Registered before either Install, so it has to outlast both of them.
    BuiltinResources::RegisterText("FromCode", "kept");

    BuiltinResourceFolder::Install(first.Path());
    EXPECT_EQ(BuiltinResources::LoadText("Notes"), "first");
    EXPECT_EQ(BuiltinResources::LoadText("Only"), "first only");
    // Notes was already loaded from the first folder, so the second Install must drop the earlier
    // answer and not just add names.
    BuiltinResourceFolder::Install(second.Path());
    EXPECT_EQ(BuiltinResources::LoadText("Notes"), "second");
    EXPECT_FALSE(BuiltinResources::Has("Only"));
    EXPECT_EQ(BuiltinResources::LoadText("FromCode"), "kept") << "what code registered stays";
    BuiltinResources::Clear();
}
