/*
 * Runs the content build on throwaway copies of the sample content and checks what it writes and
 * what it refuses. A Sandbox copies the content into its own temporary folder and stamps it with
 * one file time; a test edits that copy through Write or Replace, calls Build, and reads the
 * BuildResult and the output folder. The first tests pin versions, hashes, the manifest and the
 * bundles' contents, and later ones are tables of damage with the error it must cause. Edits match
 * literal text of the sample files, so changing those files can make a row fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/wait.h>

#include "ContentBuild.h"
#include "ContentVersion.h"
#include "foundation/content/ContentRecords.h"
#include "foundation/content/ObjectTreeData.h"
#include "foundation/json/JSON.h"
#include "foundation/json/Serializer.h"
#include "platform/engine/Runtime.h"
#include "platform/content/BundleFile.h"
#include "platform/content/ContentSource.h"
#include "support/TestSupport.h"

using namespace Ravik::ContentTool;
namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened gives an empty string, with no exception. Binary mode keeps the
// bytes as stored, which the comparisons of output trees need.
std::string Read(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, so a test can put a file into a folder the sample content does
// not have, such as Maelon/Loose. An existing file is replaced whole. The temporary stream closes
// at the end of the statement, so the text is written out before a build starts. The file's
// modification time becomes the current time, which is why a test that expects an exact version
// sets the time again afterwards.
void Write(const fs::path& p, std::string_view text)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Every file of a tree with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root)
{
    // Keys are paths relative to the root with forward slashes, so two trees in different folders
    // compare equal when their files and bytes do. Folders themselves are not recorded, and a root
    // that does not exist makes the iterator throw.
    std::map<std::string, std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[e.path().lexically_relative(root).generic_string()] = Read(e.path());
    return files;
}

// Turns seconds since 1970 UTC into the file system's clock, whose own epoch the standard leaves
// open; from_sys does that conversion. For example, 1700000000 is 2023-11-14 22:13:20 UTC, which
// the build turns into version 20231114221320000.
fs::file_time_type TimeOf(int64_t seconds)
{
    return std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(seconds)));
}

void SetAllTimes(const fs::path& root, fs::file_time_type t)
{
    for (auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            fs::last_write_time(e.path(), t);
}

// Points into r.bundles, so the result has to outlive the pointer. An unknown name gives null, and
// callers that use the pointer directly rely on the sample layout naming that bundle.
const BuiltBundle* Find(const BuildResult& r, std::string_view name)
{
    for (const auto& b : r.bundles)
        if (b.name == name)
            return &b;
    return nullptr;
}

// A copy of the project's sample content with fixed file times.
struct Sandbox
{
    // Has to stay the first member: content and out are built from its path, and members are
    // initialised in declaration order. Being first it is also destroyed last, when its destructor
    // removes the folder with everything built in it.
    RavikTest::TempDir dir;
    fs::path content = dir.Path() / "content";
    fs::path out = dir.Path() / "out";

    // Works on a copy so that edits do not reach the project's own files. One set time for the
    // files makes the version predictable, since the build takes it from file times when none is
    // given. The out folder is not created here, which lets a test prove by its absence that a
    // refused build wrote nothing.
    Sandbox()
    {
        fs::copy(RavikTest::SourceDir() / "content", content, fs::copy_options::recursive);
        SetAllTimes(content, TimeOf(1700000000));
    }

    // Without a version the build picks its own; the tests below show it following the newest file
    // time, 20231114221320000 for an untouched sandbox. The target folder is a parameter because a
    // rebuild into the same folder meets the bundles published before, while a build into another
    // one starts afresh.
    BuildResult Build(const fs::path& to, std::optional<int64_t> version = std::nullopt)
    {
        BuildOptions o;
        o.contentDir = content;
        o.outDir = to;
        o.version = version;
        return ContentBuild::Run(o);
    }

};

std::string Errors(const BuildResult& r)
{
    std::string s;
    for (const auto& e : r.errors)
        s += e + "\n";
    return s;
}

// Inheriting Sandbox gives each TEST_F its own copy of the content, because googletest constructs
// a new fixture for each test. The members content, out and dir are then used by plain name. Tests
// that damage content in a loop create a further Sandbox per row, so one row's edit cannot reach
// the next.
struct ToolFixture : ::testing::Test, Sandbox
{
};

// Paths are relative to the content folder. ArcherUnit is a bare id instead: it is the text inside
// the ArcherTower record that the reference rows replace.
constexpr const char* ArcherTower = "Maelon/Data/Towers/ff4e5403-36a1-5b37-aa2f-db0b1fd10e40.json";
constexpr const char* ArcherUnit = "9cc9fc31-cbab-5bbd-a8cc-679af1cee425";
constexpr const char* SkillScroll = "Maelon/Data/Items/a5164bbd-a214-5c08-be84-dd0b1e8cea8f.json";
constexpr const char* Mutation = "Maelon/Data/Mutations/0d93897c-3254-5124-b246-2b2d6a988b4b.json";
constexpr const char* Dragon = "Maelon/Data/Monsters/033247f5-19f9-5238-a413-370a6a7277f3.json";

// Replaces the first occurrence of a text in a content file of the sandbox.
void Replace(Sandbox& f, const char* path, std::string_view from, std::string_view to)
{
    // An absent text fails the test, but ASSERT_NE only leaves this function: the caller carries
    // on and builds the unedited content. A text that occurs more than once needs enough context
    // in from to make the wanted place the first match.
    const fs::path file = f.content / path;
    std::string text = Read(file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << " holds no " << from;
    text.replace(at, from.size(), to);
    Write(file, text);
}

// One edit of a sample file that the build must refuse with an error holding
// the expected text.
struct Refusal
{
    // The file to edit, relative to the content folder. The error may name another one, since
    // damage to a template is reported at the skill that uses it.
    std::string path;
    std::string from;
    std::string to;
    std::string expected;
};
// Builds a new sandbox with the one edit and looks for the expected text in the list of errors.
// Further errors do not fail the check, because one edit can upset several records: aiming the
// fireball at a monster is reported by its card, its item and its deck. A case that must give
// exactly one error needs the stricter count that ReportsContentErrorsAndWritesNothing makes.
void ExpectRefused(const Refusal& c)
{
    SCOPED_TRACE(c.expected);
    Sandbox f;
    Replace(f, c.path.c_str(), c.from, c.to);
    auto r = f.Build(f.out);
    EXPECT_FALSE(r.ok);
    bool found = false;
    for (const std::string& e : r.errors)
        found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << Errors(r);
}

// The fields of the localisation settings record, as the sample content holds them.
struct LanguageOptionRecord
{
    std::string id;
    bool enabled = false;
    int32_t systemLanguage = 0;
    std::string title;
    bool isRightToLeftText = false;
    KELVO_RECORD(LanguageOptionRecord, KELVO_FIELD(id), KELVO_FIELD(enabled), KELVO_FIELD(systemLanguage),
                 KELVO_FIELD(title), KELVO_FIELD(isRightToLeftText))
};

struct LanguageSourceRecord
{
    std::string projectPath, spreadsheetId, spreadsheetRange;
    KELVO_RECORD(LanguageSourceRecord, KELVO_FIELD(projectPath), KELVO_FIELD(spreadsheetId),
                 KELVO_FIELD(spreadsheetRange))
};

// The record's root, nesting the two types above. The test that compares folder with bundle reads
// it from both and serializes the results, so a field left out of these types would not be
// compared there.
struct LanguageSettingsRecord
{
    std::string defaultOption;
    std::vector<LanguageOptionRecord> options;
    std::vector<LanguageSourceRecord> sources;
    KELVO_RECORD(LanguageSettingsRecord, KELVO_FIELD(defaultOption), KELVO_FIELD(options), KELVO_FIELD(sources))
};

// Writes an object tree as one line, depth first: the name, "(off)" when the object itself is
// inactive, then its children in braces with a comma after each one. A root a with an inactive
// child x and a child y gives a{x(off){},y{},}. Child order is part of the text, so trees that
// differ just in order compare unequal.
std::string Names(const Engine::Object& o)
{
    std::string s = o.Name() + (o.ActiveSelf() ? "" : "(off)") + "{";
    for (int i = 0; i < o.ChildCount(); ++i)
        s += Names(*o.Child(i)) + ",";
    return s + "}";
}

} // namespace

// A version reads as year, month, day, hour, minute, second and milliseconds in 4+2+2+2+2+2+3
// digits, so a later time is also a larger number.
TEST(ContentVersion, IsTheUtcTimeStampOfSeventeenDigits)
{
    // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(ContentVersion::FromFileTime(TimeOf(1700000000)), 20231114221320000);
    // Next moves on by one millisecond of calendar time. Adding 1 to the number would give
    // 20231231235960000, with a second of 60; the carry has to run through to the new year.
    EXPECT_EQ(ContentVersion::Next(20231231235959999), 20240101000000000);
    // A line break after the digits is accepted, as text read from a file may end in one.
    EXPECT_TRUE(ContentVersion::Parse("20230315143005123\n"));
    // In turn: 16 digits, month 13, 30 February, hour 24 and no digits at all. Counting digits is
    // therefore not enough; the parts have to form a real date and time.
    for (const char* bad : {"2023031514300512", "20231315143005123", "20230230143005123", "20230315243005123", "abc"})
        EXPECT_FALSE(ContentVersion::Parse(bad)) << bad;
}

// Three builds: one to out, one to another folder, and one to out again after the times have
// changed. Equal trees for the first two show that the output does not depend on the target path;
// the third shows that a rebuild without changes publishes nothing new.
TEST_F(ToolFixture, SameContentBuildsToTheSameBytesAndARebuildChangesNothing)
{
    auto first = Build(out);
    ASSERT_TRUE(first.ok) << Errors(first);
    EXPECT_EQ(first.version, 20231114221320000);
    // Every sample record is reached, some only by an effect's skillID (the
    // frost mastery of its talent) or summonID.
    EXPECT_EQ(first.warnings, std::vector<std::string>{});
    auto second = Build(dir.Path() / "elsewhere");
    ASSERT_TRUE(second.ok) << Errors(second);
    EXPECT_EQ(Tree(out), Tree(dir.Path() / "elsewhere"));

    // Touching files without changing them keeps every hash and version.
    const auto before = Tree(out);
    SetAllTimes(content, TimeOf(1800000000));
    auto again = Build(out);
    ASSERT_TRUE(again.ok) << Errors(again);
    EXPECT_EQ(Tree(out), before);
    // The touched files date from 1800000000, which would read as 20270115080000000. The old
    // version stays because the content's bytes did not change.
    EXPECT_EQ(again.version, first.version);
    for (const auto& b : again.bundles)
        EXPECT_FALSE(b.changed) << b.name;
}

// Follows one output folder through four builds: a first one, an edit with a set time, an edit
// with a given version, and an edit that reuses that version. The later steps lean on what the
// earlier ones left in out, so the order cannot change.
TEST_F(ToolFixture, ChangingOneRecordChangesOnlyItsBundle)
{
    auto first = Build(out);
    ASSERT_TRUE(first.ok) << Errors(first);

    const auto record = content / "Maelon/Data/Misc/LocalizationSettings.json";
    std::string text = Read(record);
    // 18 is the length of "title": "Deutsch" with its quotes and the blank. If the text were
    // absent, find would return npos and replace would throw out_of_range, failing the test.
    text.replace(text.find("\"title\": \"Deutsch\""), 18, "\"title\": \"German\"");
    Write(record, text);
    // Write has just stamped the file with the present time. Setting it 100 seconds past the
    // others makes it the newest file and the version exact: 22:13:20 plus 100 seconds is
    // 22:15:00.
    fs::last_write_time(record, TimeOf(1700000100));

    auto second = Build(out);
    ASSERT_TRUE(second.ok) << Errors(second);
    EXPECT_EQ(second.version, 20231114221500000);
    // Bundles without the edited record keep both hash and version. A bundle's version can
    // therefore be older than the manifest's: here 20231114221320000 under a manifest of
    // 20231114221500000.
    for (const char* name : {"templates", "scenes"})
    {
        EXPECT_EQ(Find(second, name)->hash, Find(first, name)->hash) << name;
        EXPECT_EQ(Find(second, name)->version, Find(first, name)->version) << name;
        EXPECT_FALSE(Find(second, name)->changed);
    }
    EXPECT_NE(Find(second, "settings")->hash, Find(first, "settings")->hash);
    EXPECT_EQ(Find(second, "settings")->version, 20231114221500000);
    EXPECT_TRUE(Find(second, "settings")->changed);
    // Both content versions stay published; latestVersion.txt names the new one.
    EXPECT_TRUE(fs::exists(first.manifestFile));
    EXPECT_TRUE(fs::exists(Find(first, "settings")->file));
    EXPECT_EQ(Read(out / "bundles/android/latestVersion.txt"), "20231114221500000");

    // With a version given, only the changed bundle takes it.
    Write(record, Read(record) + " ");
    // The blank just added leaves the JSON's meaning as it was but changes the file's bytes, and
    // that is enough to make the settings bundle count as changed.
    auto third = Build(out, 20250101120000000);
    ASSERT_TRUE(third.ok) << Errors(third);
    EXPECT_EQ(third.version, 20250101120000000);
    EXPECT_EQ(Find(third, "settings")->version, 20250101120000000);
    EXPECT_EQ(Find(third, "templates")->version, Find(first, "templates")->version);
    // A published bundle version is never overwritten with other bytes.
    Write(record, Read(record) + " ");
    // The version is the one the third build used, but the bytes differ by one more blank.
    // Accepting it would put two different bundles under one version, so the build stops with a
    // single error.
    auto clash = Build(out, 20250101120000000);
    EXPECT_FALSE(clash.ok);
    ASSERT_EQ(clash.errors.size(), 1u);
    EXPECT_NE(clash.errors[0].find("already published"), std::string::npos) << clash.errors[0];
}

// Extends the sample with a texture sheet, its sub-assets and a file of references, builds, and
// then checks three views against one another: the manifest, the opened bundles and the content
// folder. A change to the manifest's member names or their order has to be made here too.
TEST_F(ToolFixture, WritesTheManifestFormAndBundlesThatMatchIt)
{
    // The sheet's bytes are plain text, since these checks look at names, ids and hashes rather
    // than at pictures. Files under icons.png.sub carry the local ids as names, and they are
    // written with 21300004 before 21300002 while the manifest is expected to list them in rising
    // order.
    Write(content / "Maelon/Textures/Misc/icons.png", "sheet");
    Write(content / "Maelon/Textures/Misc/icons.png.sub/21300004.json", "four");
    Write(content / "Maelon/Textures/Misc/icons.png.sub/21300002.json", "two");
    // Upper and lower case are mixed in this guid; the references below and the manifest use the
    // lower-case form, so matching must not depend on case. The references also hold an empty
    // guid, which counts as no reference and passes.
    Write(content / "Maelon/Textures/Misc/icons.png.meta", R"({"guid":"01234567-89AB-CDEF-0123-456789abcdef"})");
    // References to the sheet and to one of its sprites resolve.
    Write(content / "Maelon/Data/Misc/refs.json",
          R"({"a":{"guid":"01234567-89ab-cdef-0123-456789abcdef","localId":1,"isMainAsset":true},
              "b":{"guid":"01234567-89ab-cdef-0123-456789abcdef","localId":21300004,"isMainAsset":false},
              "none":{"guid":"","localId":0,"isMainAsset":false}})");
    std::string layout = Read(content / "BundleLayout.json");
    // The lengths 18 and 11 cover the quoted texts being replaced. Adding Maelon/Textures to the
    // bundle that has the templates gives the new sheet a home, since a file in no bundle is an
    // error. The first empty areas list belongs to the first bundle, whose mask is checked below.
    layout.replace(layout.find("\"Maelon/Templates\""), 18, "\"Maelon/Templates\", \"Maelon/Textures\"");
    layout.replace(layout.find("\"areas\": []"), 11, "\"areas\": [\"Area 1\", \"Area 3\"]");
    Write(content / "BundleLayout.json", layout);

    auto r = Build(out);
    ASSERT_TRUE(r.ok) << Errors(r);
    auto manifest = Kelvo::JSON::Parse(Read(r.manifestFile));
    // Keys come in the order of the file, so this pins the order of the members as well as their
    // names.
    EXPECT_EQ(manifest->AsObject()->Keys(), (std::vector<std::string>{"version", "bundles"}));
    EXPECT_EQ(manifest["version"]->AsLong(), r.version);
    auto bundles = manifest["bundles"];
    ASSERT_EQ(bundles->Count(), Kelvo::JSON::Parse(layout)["bundles"]->Count());
    EXPECT_EQ(bundles[0]->AsObject()->Keys(),
              (std::vector<std::string>{"name", "version", "hash", "crc", "size", "required", "persistent", "areas",
                                        "dependencies", "assets", "sha256"}));
    // The two area names are stored as a bit mask: Area 1 gives bit 0 and Area 3 bit 2, so 1 + 4 =
    // 5.
    EXPECT_EQ(bundles[0]["areas"]->AsInt(), 5);
    EXPECT_EQ(bundles[1]["dependencies"]->ToString(), R"(["settings"])");

    const Engine::FolderContentSource folder(content);
    for (int i = 0; i < bundles->Count(); ++i)
    {
        auto b = bundles[i];
        const std::string name = b["name"]->AsString();
        // The folder is named after the bundle's own version, not the manifest's, because an
        // unchanged bundle stays under the version that first published it.
        auto file = out / "bundles/android/bundles" / std::to_string(b["version"]->AsLong()) / name;
        // The checksum is kept in the manifest as a wide number, since the full unsigned 32-bit
        // range does not fit a signed 32-bit integer; the cast brings it back for Open. The
        // assertion that follows has to come before the first use of opened.
        auto opened = Engine::BundleFile::Open(file, static_cast<uint32_t>(b["crc"]->AsLong()));
        ASSERT_TRUE(opened) << name;
        EXPECT_EQ(opened->Name(), name);
        EXPECT_EQ(opened->ContentHash().ToText(), b["hash"]->AsString());
        {
            // The file is read anew so that the manifest's sha256 is checked against the bytes on
            // disk and not against what the opened bundle reports about itself.
            std::ifstream in(file, std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(b["sha256"]->AsString(), Engine::Sha256Text(bytes)) << name;
        }
        EXPECT_EQ(static_cast<int64_t>(opened->Size()), b["size"]->AsLong());
        std::vector<std::string> paths;
        const Engine::BundleContentSource fromBundle(opened);
        for (int a = 0; a < b["assets"]->Count(); ++a)
        {
            auto asset = b["assets"][a];
            EXPECT_EQ(asset->AsObject()->Keys(), (std::vector<std::string>{"path", "guid", "localIds"}));
            const std::string path = asset["path"]->AsString();
            paths.push_back(path);
            // Manifest and bundle each carry a list of local ids, and the two have to agree in
            // order as well as in content.
            std::vector<int64_t> ids;
            for (int k = 0; k < asset["localIds"]->Count(); ++k)
                ids.push_back(asset["localIds"][k]->AsLong());
            EXPECT_EQ(ids, opened->LocalIds(path)) << path;
            // Editor mode (the folder) and Local mode (the bundle) read the same.
            EXPECT_EQ(folder.ReadWithSubAssets(path), fromBundle.ReadWithSubAssets(path)) << path;
        }
        EXPECT_EQ(paths, opened->AssetPaths()) << name;
    }
    // The templates bundle lists its assets in path order.
    std::vector<std::string> templatePaths;
    // bundles[1] is the templates bundle, which also took in the textures above. The expected list
    // names each asset, so a template added to or removed from the sample content has to be added
    // or removed here. Sorting goes by character code: showcase_meteor.json comes before
    // showcase_meteor_flight.json because a dot sorts before an underscore.
    for (int a = 0; a < bundles[1]["assets"]->Count(); ++a)
        templatePaths.push_back(bundles[1]["assets"][a]["path"]->AsString());
    EXPECT_EQ(templatePaths, (std::vector<std::string>{"Maelon/Audio/AudioManager.json",
                                                       "Maelon/Templates/Misc/monster.json",
                                                       "Maelon/Templates/Misc/mutation_row.json",
                                                       "Maelon/Templates/Misc/player_damage_marker.json",
                                                       "Maelon/Templates/Misc/player_effect_row.json",
                                                       "Maelon/Templates/Misc/progress_separator.json",
                                                       "Maelon/Templates/Misc/progress_skull.json",
                                                       "Maelon/Templates/Misc/showcase_boulder.json",
                                                       "Maelon/Templates/Misc/showcase_lightning.json",
                                                       "Maelon/Templates/Misc/showcase_meteor.json",
                                                       "Maelon/Templates/Misc/showcase_meteor_flight.json",
                                                       "Maelon/Templates/Misc/showcase_meteor_impact.json",
                                                       "Maelon/Templates/Misc/skill_card.json",
                                                       "Maelon/Templates/Misc/tooltip_level_mutation_info.json",
                                                       "Maelon/Templates/Misc/tooltip_skip_time.json",
                                                       "Maelon/Templates/Misc/tooltip_speed_battle.json",
                                                       "Maelon/Templates/MonsterSkins/attacks_big_fish.json",
                                                       "Maelon/Templates/MonsterSkins/attacks_laser_bot.json",
                                                       "Maelon/Templates/MonsterSkins/attacks_warlock.json",
                                                       "Maelon/Templates/MonsterSkins/auras_shaman.json",
                                                       "Maelon/Templates/MonsterSkins/bat.json",
                                                       "Maelon/Templates/MonsterSkins/dragon.json",
                                                       "Maelon/Templates/MonsterSkins/goblin.json",
                                                       "Maelon/Templates/MonsterSkins/movers_boss_mushroom.json",
                                                       "Maelon/Templates/MonsterSkins/movers_frog_elite.json",
                                                       "Maelon/Templates/MonsterSkins/movers_mammoth.json",
                                                       "Maelon/Templates/MonsterSkins/movers_mushroom_elite.json",
                                                       "Maelon/Templates/MonsterSkins/movers_spider_elite.json",
                                                       "Maelon/Templates/MonsterSkins/ogre.json",
                                                       "Maelon/Templates/MonsterSkins/orc.json",
                                                       "Maelon/Templates/MonsterSkins/player.json",
                                                       "Maelon/Templates/MonsterSkins/skeleton_archer.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_demon.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_golem.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_laserbot.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_mashroom.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_ogre.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_summoner.json",
                                                       "Maelon/Templates/MonsterSkins/summons_boss_zombie.json",
                                                       "Maelon/Templates/MonsterSkins/summons_dragon_egg.json",
                                                       "Maelon/Templates/MonsterSkins/summons_golem.json",
                                                       "Maelon/Templates/MonsterSkins/summons_skull_necromancer.json",
                                                       "Maelon/Templates/MonsterSkins/summons_summoner.json",
                                                       "Maelon/Templates/MonsterSkins/summons_summoner_ghost.json",
                                                       "Maelon/Templates/MonsterSkins/tower_archer.json",
                                                       "Maelon/Templates/MonsterSkins/tower_fire.json",
                                                       "Maelon/Templates/MonsterSkins/tower_frost.json",
                                                       "Maelon/Templates/MonsterSkins/tower_stone.json",
                                                       "Maelon/Templates/MonsterSkins/wolf.json",
                                                       "Maelon/Templates/MonsterSpawnEffects/summon_smoke.json",
                                                       "Maelon/Templates/Projectiles_Effect/burn.json",
                                                       "Maelon/Templates/Projectiles_Effect/frenzy.json",
                                                       "Maelon/Templates/Projectiles_Effect/heal.json",
                                                       "Maelon/Templates/Projectiles_Effect/heal_continuous.json",
                                                       "Maelon/Templates/Projectiles_Effect/poison.json",
                                                       "Maelon/Templates/Projectiles_Effect/shaman_aura.json",
                                                       "Maelon/Templates/Projectiles_Effect/shield.json",
                                                       "Maelon/Templates/Projectiles_Effect/silence.json",
                                                       "Maelon/Templates/Projectiles_Effect/slow.json",
                                                       "Maelon/Templates/Projectiles_Effect/stun.json",
                                                       "Maelon/Templates/Projectiles_Effect/tower_damage.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/attacks_big_fish_circle.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/attacks_laser_bot_boss_shot.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/attacks_laser_bot_shot.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/attacks_warlock_card_burn.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/attacks_warlock_mana_burn.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/movers_rocket_frog_jump.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/movers_rocket_mammoth_push.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/movers_rocket_mushroom_boss_burrow.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/movers_rocket_mushroom_burrow.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/movers_rocket_spider_blink.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_absorb_first_hits.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_crit_chance_on_hp_above.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_death_shield.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_heal_on_card_use.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_increase_over_time.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_lightning_addition.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_mines.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_quad_shot_with_frenzy.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_slow_targets.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_slow_with_meteor.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_spawn_boulders.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_stun_on_silence.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/passive_tower_additional_shot.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_anvil.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_arrow.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_boss_mana_boost.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_boss_move_speed.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_bot_shield.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_critter_heal.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_demon_boss_talent.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_demon_talent.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_dryad_heal.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_ogre_boss_shout.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_ogre_elite_shout.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_shaman_vigor_aura.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_shaman_vigor_aura_on_lane.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_zombie_boss_speed.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_auras_zombie_speed.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_bat_sonar.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_chain.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_curse_chains.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_curse_corpse.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_curse_damage_taken.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_frost_nova.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_lightning.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_meteor.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_missile.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_molten_boulder.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_mutation_fog.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_mutation_heal.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_shove.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_tower_ballista.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_tower_ballista_slave.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_tower_mortar.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_tower_skull.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/rocket_volley.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_dragon_egg.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_demon.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_golem.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_laserbot.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_mashroom.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_ogre.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_summoner.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_entrance_zombie.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_golem_death.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_skull_necromant.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_summoner_boss_summon.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_summoner_ghost_setup.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/summons_rocket_summoner_summon.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/talent_instant_kill.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/talent_instant_kill_v2.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/talent_regeneration.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/tower_card_frenzy.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/tower_card_power.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/tower_card_quad_damage.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/tower_card_turn.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_acid_pool.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_blizzard.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_corpse_explosion.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_poison.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_silence.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_silence_global.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_slow.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_tornado.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_trap.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_vampiric_bite.json",
                                                       "Maelon/Templates/Projectiles_SkillCast/zone_vortex.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_along_line.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_area_circle.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_area_preselect.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_battlefield_band.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_frost_circle.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_lane_band.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_lane_missile.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_lane_trap.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_monster.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_self.json",
                                                       "Maelon/Templates/Projectiles_SkillTargeting/targeting_tower.json",
                                                       "Maelon/Textures/Misc/icons.png"}));
    // The sheet sorts last, after the Templates paths. It appears as one asset: its meta file and
    // sub-asset files have no entries of their own, and the sub-assets show up as local ids beside
    // 1, the id of the sheet itself.
    auto icons = bundles[1]["assets"][bundles[1]["assets"]->Count() - 1];
    EXPECT_EQ(icons["guid"]->AsString(), "01234567-89ab-cdef-0123-456789abcdef") ;
    EXPECT_EQ(icons["localIds"]->ToString(), "[1,21300002,21300004]");
    // The built-in resources travel beside the bundles, unchanged.
    EXPECT_EQ(Read(out / "Resources/VersionHolder.json"), Read(content / "Resources/VersionHolder.json"));
}

// Each row damages a new copy of the content and expects exactly one error with the given text.
// The count matters: a damaged layout or record must not set off a string of follow-on errors that
// hide the cause. The absent output folder shows that a refused build stops before it writes.
TEST_F(ToolFixture, ReportsContentErrorsAndWritesNothing)
{
    struct Case
    {
        // Receives the row's own sandbox, so a row may write several files where one edit is not
        // enough.
        std::function<void(Sandbox&)> change;
        std::string expected;
    };
    const Case cases[] = {
        {[](Sandbox& f) { Write(f.content / "Maelon/Loose/thing.json", "{}"); },
         "Maelon/Loose/thing.json: in no bundle of "},
        {[](Sandbox& f) {
             // The layout is valid JSON with a number where a name belongs, so this exercises the
             // type check and not the parser. The error gives the place as a path with zero-based
             // indices, bundles[0].name.
             Write(f.content / "BundleLayout.json", R"({"bundles":[{"name":5,"include":["Maelon"]}]})");
         },
         "BundleLayout.json: bundles[0].name: expected a text"},
        {[](Sandbox& f) {
             Write(f.content / "BundleLayout.json", R"({"bundles":[{"name":"a","include":["../outside"]}]})");
         },
         "BundleLayout.json: bundles[0].include: [../outside] is not a safe content path"},
        {[](Sandbox& f) {
             Write(f.content / "BundleLayout.json",
                   R"({"bundles":[{"name":"a","dependencies":["b"],"include":["Maelon"]}]})");
         },
         "BundleLayout.json: bundles[0].dependencies: [b] names no bundle of the layout"},
        {[](Sandbox& f) {
             // A bundle's name becomes a file name under the version folder, so .. and slashes in
             // it could lead elsewhere. The row for "my data" further down covers the other rule,
             // the set of allowed characters.
             Write(f.content / "BundleLayout.json", R"({"bundles":[{"name":"../a","include":["Maelon"]}]})");
         },
         "BundleLayout.json: bundles[0].name: [../a] is not a safe bundle name"},
        {[](Sandbox& f) {
             // Areas are looked up by name in the asset system settings; Area 1 and Area 3 resolve
             // in the manifest test, Area 99 does not.
             Write(f.content / "BundleLayout.json", R"({"bundles":[{"name":"a","areas":["Area 99"],"include":["Maelon"]}]})");
         },
         "BundleLayout.json: bundles[0].areas: [Area 99] is not an area of the asset system settings"},
        {[](Sandbox& f) {
             // One guid for two assets would make references ambiguous. The error falls on en.json
             // although it is written first here, because de.json comes first in path order and
             // has the guid by then.
             const char* meta = R"({"guid":"01234567-89ab-cdef-0123-456789abcdef"})";
             Write(f.content / "Maelon/Data/Language/en.json.meta", meta);
             Write(f.content / "Maelon/Data/Language/de.json.meta", meta);
         },
         "Maelon/Data/Language/en.json: guid 01234567-89ab-cdef-0123-456789abcdef is also the guid of "
         "Maelon/Data/Language/de.json"},
        {[](Sandbox& f) { Write(f.content / "Maelon/Data/Misc/a#b.json", "{}"); }, "Maelon/Data/Misc/a#b.json: "},
        {[](Sandbox& f) { Write(f.content / "Maelon/Data/Misc/broken.json", R"({"a":"unclosed})"); },
         "Maelon/Data/Misc/broken.json: not readable JSON: "},
        {[](Sandbox& f) {
             // The id differs from the file name in its first group, 99999999 against 11111111.
             // The two have to agree because references resolve by the id in a file's name, as the
             // DropEntities row below shows.
             Write(f.content / "Maelon/Data/Monsters/11111111-2222-3333-4444-555555555555.json",
                   R"({"id":"99999999-2222-3333-4444-555555555555","skinTemplate":"orc"})");
             Write(f.content / "BundleLayout.json", R"({"bundles":[{"name":"a","include":["Maelon"]}]})");
         },
         "Maelon/Data/Monsters/11111111-2222-3333-4444-555555555555.json: id: [99999999-2222-3333-4444-555555555555] "
         "differs from the file name [11111111-2222-3333-4444-555555555555]"},
        {[](Sandbox& f) {
             // Nothing in this sandbox has the guid; the manifest test above resolves the same one
             // because it writes icons.png.meta first. The path list[0].icon shows that references
             // are found inside nested arrays and objects.
             Write(f.content / "Maelon/Data/Misc/refs.json",
                   R"({"list":[{"icon":{"guid":"01234567-89ab-cdef-0123-456789abcdef","localId":1,"isMainAsset":true}}]})");
         },
         "Maelon/Data/Misc/refs.json: list[0].icon: reference to unknown guid 01234567-89ab-cdef-0123-456789abcdef"},
        // Content the game cannot use: the records are checked as the game reads them.
        {[](Sandbox& f) { Replace(f, ArcherTower, ArcherUnit, "2cc1923c-99d7-5853-bf73-e1fcbb477bf7"); },
         std::string(ArcherTower) + ": towerMonster: reference to "
                                    "Maelon/Data/DropEntities/2cc1923c-99d7-5853-bf73-e1fcbb477bf7.json is not a Monster"},
        {[](Sandbox& f) { Replace(f, ArcherTower, ArcherUnit, ""); },
         std::string(ArcherTower) + ": towerMonster: required reference is empty"},
        {[](Sandbox& f) { Replace(f, "Maelon/Data/Language/en.json", R"("skill_tower_stone":)", R"("gone":)"); },
         ": title: text key [skill_tower_stone] has no text in the default language [en]"},
        {[](Sandbox& f) { Replace(f, "Resources/RootSettings.json", "6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60",
                                  "2cc1923c-99d7-5853-bf73-e1fcbb477bf7"); },
         "Resources/RootSettings.json: configuration: names no configuration [2cc1923c-99d7-5853-bf73-e1fcbb477bf7]"},
        {[](Sandbox& f) { Write(f.content / "BundleLayout.json", R"({"bundles":[{"name":"my data","include":["Maelon"]}]})"); },
         "BundleLayout.json: bundles[0].name: [my data] may hold only ASCII letters, digits, '_', '-' and '.'"},
        {[](Sandbox& f) { Replace(f, Mutation, "LevelMutationStats", "LevelMutationNope"); },
         std::string(Mutation) + ": (root): does not map as LevelMutation: unknown record kind [LevelMutationNope]"},
        {[](Sandbox& f) { Replace(f, Dragon, R"("radius")", R"("radiuss")"); },
         std::string(Dragon) + ": radiuss: unknown member of Monster"},
    };
    // The assertion on the count also guards the access to errors[0]. Its failure ends the test,
    // so later rows are then not run.
    for (const auto& c : cases)
    {
        Sandbox f;
        c.change(f);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok) << c.expected;
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        EXPECT_NE(r.errors[0].find(c.expected), std::string::npos) << r.errors[0];
        EXPECT_FALSE(fs::exists(f.out));
    }
}

// Damaged records the game would read as defaults without a word (monsters
// without stats, a new player with no gold): each fails the build with one
// error naming the file, the member's path and what is wrong.
TEST_F(ToolFixture, RefusesRecordsTheGameWouldReadAsDefaults)
{
    constexpr const char* Configuration = "Maelon/Data/Configurations/6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60.json";
    // Replaces a top-level member of a record file.
    auto member = [](const char* key, Kelvo::JSON::JSONNodePtr value) {
        // Gives a function that parses the file, sets the member and writes the whole file back.
        // The result is valid JSON, so the row reaches the check of types; the text's spacing is
        // not kept.
        return [key, value](Sandbox& f, const char* file) {
            auto root = Kelvo::JSON::JSONNode::Parse(Read(f.content / file))->AsObject();
            root->Set(key, value);
            Write(f.content / file, root->ToString());
        };
    };
    auto text = [](const char* from, const char* to) {
        // Edits the raw text instead, for damage that is awkward to express as a JSON tree: a bare
        // NaN, or a member that is gone.
        return [from, to](Sandbox& f, const char* file) { Replace(f, file, from, to); };
    };
    struct Case
    {
        // The file is passed to change as well, so the two helpers above can be reused on
        // different records. It also starts the expected error, which is why the expected texts
        // begin with a colon.
        const char* file;
        std::function<void(Sandbox&, const char*)> change;
        std::string expected;
    };
    // The rows cover a wrong type for an object, a list and a number, numbers that are not finite
    // whether written bare or as text, and members left out. The dragon's missing id is refused
    // although the file name holds it.
    const Case cases[] = {
        {Dragon, member("properties", Kelvo::JSON::JSONNodePtr("x")),
         ": properties: does not map as Monster: Deserializer: an object expected for PropertyList, found a string"},
        {Dragon, member("skillsPassive", Kelvo::JSON::JSONNode::Parse(R"({"a":1})")),
         ": skillsPassive: does not map as Monster: Deserializer: an array expected for RecordRef, found an object"},
        {Dragon, member("radius", Kelvo::JSON::JSONNode::Parse("[3]")),
         ": radius: does not map as Monster: Deserializer.ReadValue([3], Single) Parse Error!"},
        {Dragon, text(R"("a": 0.5)", R"("a": NaN)"), ": shadowColor.a: NaN is not a finite number"},
        {Dragon, text(R"("a": 0.5)", R"("a": "-Infinity")"), R"(: shadowColor.a: "-Infinity" is not a finite number)"},
        {Dragon, text(R"("id": "033247f5-19f9-5238-a413-370a6a7277f3",)", ""),
         ": id: missing; a record's id is its file name [033247f5-19f9-5238-a413-370a6a7277f3]"},
        {Configuration, text(R"("gold": 500,)", ""),
         ": general.gold: missing; the game reads it when it creates a new player"},
    };
    for (const auto& c : cases)
    {
        Sandbox f;
        c.change(f, c.file);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok) << c.expected;
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        // Compares the whole message, where other tables search for a part: changing the wording
        // of these errors means changing the rows.
        EXPECT_EQ(r.errors[0], std::string(c.file) + c.expected);
        EXPECT_FALSE(fs::exists(f.out));
    }
}

// A droppable catalogue item the wild-card drop cannot give, for what its kind
// needs, fails the build naming the configuration entry, the item and the field.
TEST_F(ToolFixture, RefusesDroppableItemsTheDropCannotGive)
{
    // The errors are reported at this record, since its catalogue is what marks an item as
    // droppable. In the first four rows the damage itself is done in the item's own record.
    constexpr const char* Configuration = "Maelon/Data/Configurations/6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60.json";
    constexpr const char* Spear = "Maelon/Data/Items/0abc2f77-fe1f-5612-b06d-ed8fa8750d08.json";
    constexpr const char* SpearShards = "Maelon/Data/Items/3594c46c-83d5-5eee-8fb1-8adf4ba8b334.json";
    constexpr const char* KeyC = "Maelon/Data/Items/6f404f32-83b7-5eb8-ade6-86326f5595e2.json";
    struct Case
    {
        std::function<void(Sandbox&)> change;
        // The record that the error must name after "droppable item", which is not the file the
        // error starts with.
        std::string item;
        std::string expected;
    };
    const Case cases[] = {
        {[](Sandbox& f) { Replace(f, SkillScroll, "3324be8b-caa3-4766-818a-752d884799bb", ""); }, SkillScroll,
         "skill: a droppable SkillMaterial needs a skill"},
        // A skill the catalogue does not list is never wanted, so the scroll never drops.
        {[](Sandbox& f) {
             Replace(f, SkillScroll, "3324be8b-caa3-4766-818a-752d884799bb", "0a0adb79-2784-57ce-ba6c-f2700acc0680");
         },
         SkillScroll,
         "skill: [0a0adb79-2784-57ce-ba6c-f2700acc0680] is not in the configuration's skills.skills, so it never drops"},
        {[](Sandbox& f) { Replace(f, Spear, R"("equipmentType": 9)", R"("equipmentType": 0)"); }, Spear,
         "equipmentType: a droppable Equipment needs an equipment type (Any never drops)"},
        {[](Sandbox& f) { Replace(f, SpearShards, R"("equipmentType": 9)", R"("equipmentType": 5)"); }, SpearShards,
         "equipmentType: a droppable EquipmentMaterial needs an equipment type (Any never drops)"},
        {[=](Sandbox& f) {
             // The text starts at the key's guid and runs to its droppable flag, because
             // "droppable": false by itself could match another entry first. The escaped line
             // breaks and blanks repeat the file's indentation exactly.
             Replace(f, Configuration,
                     "6f404f32-83b7-5eb8-ade6-86326f5595e2\",\n          \"localId\": 1,\n          \"isMainAsset\": "
                     "true\n        },\n        \"droppable\": false",
                     "6f404f32-83b7-5eb8-ade6-86326f5595e2\",\n          \"localId\": 1,\n          \"isMainAsset\": "
                     "true\n        },\n        \"droppable\": true");
         },
         KeyC, "type: wild cards never give a TreasureKeyC; it cannot be droppable"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Sandbox f;
        c.change(f);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        // The index after usedItemRefs[ is left open, so reordering the catalogue does not break
        // the row.
        EXPECT_NE(r.errors[0].find(std::string(Configuration) + ": items.usedItemRefs["), std::string::npos)
            << r.errors[0];
        EXPECT_NE(r.errors[0].find("droppable item " + c.item + ": " + c.expected), std::string::npos) << r.errors[0];
        EXPECT_FALSE(fs::exists(f.out));
    }
}

// The four rows damage the second tower pack in turn: a token no tower entry has, a token whose
// first tower entry cannot be purchased, a price of 0 and a product id already taken by another
// pack. Expected texts start at the pack's path; the common part is added in the loop.
TEST_F(ToolFixture, RefusesTowerPacksTheGameCannotSell)
{
    constexpr const char* Configuration = "Maelon/Data/Configurations/6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60.json";
    struct Case
    {
        const char* from;
        const char* to;
        std::string expected;
    };
    // Replace takes the first match, so each from text has to occur in packs[1] before it occurs
    // elsewhere in the file.
    const Case cases[] = {
        {R"("itemToken": 203)", R"("itemToken": 62)", "packs[1].itemToken: no tower entry has the token TreasureKeyC"},
        {R"("itemToken": 203)", R"("itemToken": 201)",
         "packs[1].itemToken: the first tower entry with the token TokenTower01 is not Purchaseable"},
        {R"("costGems": 2500)", R"("costGems": 0)", "packs[1].costGems: a tower pack needs a price above 0"},
        {R"("iid": 601)", R"("iid": 600)", "packs[1].iid: another tower pack has the same product id"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Sandbox f;
        Replace(f, Configuration, c.from, c.to);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        EXPECT_NE(r.errors[0].find(std::string(Configuration) + ": general.staticConfiguration.towerPacks." + c.expected),
                  std::string::npos)
            << r.errors[0];
    }
}

// A reward-track item naming no item record fails the build at its place.
TEST_F(ToolFixture, RefusesRewardTrackItemsThatNameNoItem)
{
    constexpr const char* Configuration = "Maelon/Data/Configurations/6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60.json";
    struct Case
    {
        std::string from;
        std::string to;
        std::string expected;
    };
    // The same item id appears in both tracks. The first row takes its first occurrence, which
    // lies in the progress rewards; the second adds the preceding kills line with its indentation
    // to reach the battle pass. An empty id is refused like an unknown one and shows as [] in the
    // error.
    const Case cases[] = {
        {"\"itemID\": \"e8b2c6d0-465d-5f7b-ab39-aeab137ea8a9\"", "\"itemID\": \"no-such-item\"",
         "general.staticConfiguration.progressRewards.rewardsPerDifficulty[0].items[0].itemFree.itemID: "
         "[no-such-item] names no item record"},
        {"\"kills\": 0,\n              \"itemFree\": {\n                \"itemID\": \"e8b2c6d0-465d-5f7b-ab39-aeab137ea8a9\"",
         "\"kills\": 0,\n              \"itemFree\": {\n                \"itemID\": \"\"",
         "general.battlePassMaster.battlePasses[0].rewards[0].itemFree.itemID: [] names no item record"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Sandbox f;
        Replace(f, Configuration, c.from, c.to);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        EXPECT_NE(r.errors[0].find(std::string(Configuration) + ": " + c.expected), std::string::npos) << r.errors[0];
        EXPECT_FALSE(fs::exists(f.out));
    }
}

// Reads the same paths through a folder source and a bundle source and expects equal results,
// first for a typed record and then for a template built into a tree of objects. Equality alone
// would also hold for two equally wrong readings, so known values of the sample are checked
// besides.
TEST_F(ToolFixture, EditorModeFromTheFolderEqualsLocalModeFromTheBundle)
{
    auto r = Build(out);
    ASSERT_TRUE(r.ok) << Errors(r);
    const Engine::FolderContentSource editor(content);
    auto open = [&](const char* name) {
        // Takes file and checksum from the build result, where the manifest test takes them from
        // the manifest. The name has to be one of the layout's bundles, because Find's result is
        // used at once.
        return Engine::BundleContentSource(Engine::BundleFile::Open(Find(r, name)->file, Find(r, name)->crc));
    };
    const auto settingsBundle = open("settings");
    ASSERT_TRUE(settingsBundle.Bundle());

    const char* path = "Maelon/Data/Misc/LocalizationSettings.json";
    auto fromFolder = Kelvo::Content::ContentRecords::Read<LanguageSettingsRecord>(editor, path);
    auto fromBundle = Kelvo::Content::ContentRecords::Read<LanguageSettingsRecord>(settingsBundle, path);
    ASSERT_TRUE(fromFolder && fromBundle);
    EXPECT_EQ(Kelvo::JSON::Serializer::Serialize(*fromFolder)->ToString(),
              Kelvo::JSON::Serializer::Serialize(*fromBundle)->ToString());
    EXPECT_EQ(fromBundle->defaultOption, "en");
    // Guards the access to options[1] below; the order of the options is part of what is checked.
    ASSERT_GE(fromBundle->options.size(), 2u);
    EXPECT_EQ(fromBundle->options[1].id, "de");
    EXPECT_EQ(fromBundle->options[1].systemLanguage, 15);
    EXPECT_EQ(fromBundle->sources[0].projectPath, "Maelon/Data/Language");

    // A template reads the same way from both.
    Engine::Runtime runtime;
    const char* templatePath = "Maelon/Templates/Misc/monster.json";
    auto text = [](const std::optional<std::vector<uint8_t>>& b) { return std::string(b->begin(), b->end()); };
    // Both trees are registered in one runtime, so they get different names, a and b. The path
    // passed along stays the same for both.
    auto* a = Kelvo::Content::ObjectTreeData::RegisterTemplate(runtime, "a", text(editor.ReadAsset(templatePath)),
                                                               templatePath);
    auto* b = Kelvo::Content::ObjectTreeData::RegisterTemplate(runtime, "b", text(open("templates").ReadAsset(templatePath)),
                                                               templatePath);
    ASSERT_TRUE(a && b);
    // The root carries the name it was registered under; dropping that one letter leaves the texts
    // that must agree. This works because both names are one character long.
    EXPECT_EQ(Names(*a).substr(1), Names(*b).substr(1));
    EXPECT_EQ(Names(*a), "a{Anchors{Head{HealthBar{Inner{Background{},Fill{},Mana{},},},},Chest{},},EffectsBottom{},"
                         "EffectsTop{},Shadow{},Ring{},Numbers{Label{},},}");
}

// Runs the built tool as a separate process, where other tests call ContentBuild directly. The
// exit status is its contract with scripts: 0 for a build, 1 for refused content, 2 for a wrong
// command line.
TEST_F(ToolFixture, TheCommandLineExitsWithItsStatus)
{
    const fs::path tool = RAVIK_CONTENT_TOOL;
    ASSERT_TRUE(fs::exists(tool));
    auto run = [&](const std::string& args) {
        // Paths are quoted because the shell splits at blanks. The tool's output is discarded, and
        // std::system returns a wait status that has to be decoded: WEXITSTATUS has a meaning just
        // for a process that exited by itself, so anything else becomes -1, which no line below
        // expects.
        int status = std::system(("\"" + tool.string() + "\" " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("--content \"" + content.string() + "\" --out \"" + out.string() + "\" --quiet"), 0);
    EXPECT_TRUE(fs::exists(out / "bundles/android/latestVersion.txt"));
    // Wrong command lines give 2: an unknown option, a call without --out, and a version of 4
    // digits where 17 are needed.
    EXPECT_EQ(run("--bogus"), 2);
    EXPECT_EQ(run("--content \"" + content.string() + "\""), 2);
    EXPECT_EQ(run("--out x --version 2023"), 2);
    // Comes after the good build, since this file in no bundle makes the sandbox's content
    // unbuildable from here on. The target is a new folder, so its absence afterwards shows that
    // the refused build wrote nothing.
    Write(content / "Maelon/Loose/thing.json", "{}");
    EXPECT_EQ(run("--content \"" + content.string() + "\" --out \"" + (dir.Path() / "other").string() + "\""), 1);
    EXPECT_FALSE(fs::exists(dir.Path() / "other"));
}

// The templates records name by text: a missing one fails the build with the
// file and the field, as does what the game would play with defaults (custom
// parameters that are no JSON object) or with nobody picked (a maxTargets of
// 0 on the boulder or the preselecting circle).
TEST_F(ToolFixture, RefusesTemplateNamesThatNameNoTemplate)
{
    constexpr const char* Frost = "Maelon/Data/Skills/1b8eee36-fdd8-4ca9-bf6c-232aa30e9e94.json";
    constexpr const char* Chain = "Maelon/Data/Skills/cb074036-3b92-4aed-b533-c8a355b900d1.json";
    constexpr const char* Venom = "Maelon/Data/Skills/8ca8c64e-2d6f-550b-aed5-082fe4b97e39.json";
    constexpr const char* Whelp = "Maelon/Data/Monsters/5a0a62cb-d7e8-5454-af7d-2d0d2481fc47.json";
    struct Case
    {
        const char* file;
        // Pairs of old and new text, applied in order to the same file.
        std::vector<std::pair<const char*, const char*>> replace;
        std::string expected;
    };
    // The boulder row needs two edits: the first turns the frost skill into a boulder, and the
    // second sets the maxTargets of 0 that is refused for Orlun_MoltenBoulder. The bounces row is
    // a raw string holding backslashes, because the custom parameters are JSON text inside a JSON
    // string; its replacement [3] is valid JSON, yet no object.
    const Case cases[] = {
        {Frost, {{"rocket_frost_nova", "rocket_frost_novum"}},
         ": rocketCastEffect: [rocket_frost_novum] names no template in Maelon/Templates/Projectiles_SkillCast"},
        {Frost, {{"targeting_frost_circle", "targeting_frost_square"}},
         ": rocketTargetingEffect: [targeting_frost_square] names no template in "
         "Maelon/Templates/Projectiles_SkillTargeting"},
        {Frost, {{R"("rocket": "slow")", R"("rocket": "slower")"}},
         ": effects[1].rocket: [slower] names no template in Maelon/Templates/Projectiles_Effect"},
        {Frost, {{"rocket_frost_nova", "rocket_molten_boulder"}, {R"("maxTargets": 8)", R"("maxTargets": 0)"}},
         ": maxTargets: 0 picks nobody with Orlun_MoltenBoulder"},
        {Chain, {{R"("maxTargets": 5)", R"("maxTargets": 0)"}},
         ": maxTargets: 0 picks nobody with Orlut_AreaPreSelectTargets"},
        {Chain, {{R"({\"bounces\":3,\"bounceRange\":4.5})", "[3]"}},
         ": rocketCustomParams: not a JSON object; the game would play the skill with its defaults"},
        {Venom, {{R"("targeting": 3,)", R"("targeting": 3, "rocketType": 3,)"}},
         ": rocketCastEffect: a skill with a rocketType launches a cast template"},
        {Dragon, {{R"("skinTemplate": "dragon")", R"("skinTemplate": "drake")"}},
         ": skinTemplate: [drake] names no template in Maelon/Templates/MonsterSkins"},
        {Whelp, {{"summon_smoke", "summon_fog"}},
         ": spawnEffect: [summon_fog] names no template in Maelon/Templates/MonsterSpawnEffects"},
    };
    for (const auto& c : cases)
    {
        Sandbox f;
        for (const auto& [from, to] : c.replace)
            Replace(f, c.file, from, to);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok) << c.expected;
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        // rfind with position 0 can match just at the start, so this tests that the error begins
        // with the file.
        EXPECT_EQ(r.errors[0].rfind(c.file, 0), 0u) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.expected), std::string::npos) << r.errors[0];
    }
}

// Tower shots are checked across two files, the skill and its cast template. Speed, start point,
// the slave arrow's id and the named template type are damaged in the skill, and the impact sounds
// in the template; the error names the skill in both cases.
TEST_F(ToolFixture, RefusesTowerShotsThatCannotFly)
{
    constexpr const char* Ballista = "Maelon/Data/Skills/56afa2d0-3b79-5fc9-8a0b-759fc9479cc8.json";
    constexpr const char* Mortar = "Maelon/Data/Skills/64dcdf87-b97c-5044-9802-fd8e08047488.json";
    constexpr const char* MortarShot = "Maelon/Templates/Projectiles_SkillCast/rocket_tower_mortar.json";
    struct Case
    {
        const char* path;
        std::string from;
        std::string to;
        std::string expected;
    };
    // The last row's empty expected text is a mark, not a wish for no error: the loop below then
    // makes a second edit and builds the expected text from Mortar and MortarShot.
    const Case cases[] = {
        {Ballista, "\"rocketMoveSpeed\": 20", "\"rocketMoveSpeed\": 0",
         std::string(Ballista) + ": rocketMoveSpeed: a Orlun_TowerMasterArrow needs a rocketMoveSpeed above 0"},
        {Ballista, "\"rocketStartInSpawnPoint\": true", "\"rocketStartInSpawnPoint\": false",
         std::string(Ballista) + ": rocketStartInSpawnPoint: a Orlun_TowerMasterArrow launched on its point"},
        {Ballista, "ecd1f8c7-4502-594d-9d55-958e0452a176", "no-such-skill",
         std::string(Ballista) + ": rocketCustomParams.slaveArrowSkillID: names no skill whose template is a "
                                 "Orlun_TowerSlaveArrow"},
        {Ballista, "\"rocketCastEffectType\": \"Orlun_TowerMasterArrow\"", "\"rocketCastEffectType\": \"Orlun_SkullMain\"",
         std::string(Ballista) + ": rocketCastEffectType: the template is a Orlun_TowerMasterArrow"},
        {MortarShot, "\"mortar_impact_01\",\n", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to);
        Sandbox f;
        Replace(f, c.path, c.from, c.to);
        // Removing one clip leaves a list that is not empty, so the second goes too. The first
        // removal takes its comma and line break along, which keeps the list valid JSON.
        if (c.expected.empty())
        {
            // An empty impact list: both clips gone.
            Replace(f, c.path, "\"mortar_impact_02\"", "");
        }
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        ASSERT_GE(r.errors.size(), 1u) << Errors(r);
        const std::string expected =
            c.expected.empty() ? std::string(Mortar) + ": rocketCastEffect: template " + MortarShot + ": audioClipsImpact is empty"
                               : c.expected;
        bool found = false;
        for (const std::string& e : r.errors)
            found = found || e.find(expected) != std::string::npos;
        EXPECT_TRUE(found) << Errors(r);
    }
}

// The template's useRocketSpeedOrLifeSpan flag decides which field of the skill has to be above 0:
// false asks for rocketLifeSpan, true for rocketMoveSpeed. The first row therefore zeroes the life
// span, while the second just flips the flag, which is enough because the sample jump has no
// speed.
TEST_F(ToolFixture, RefusesFrogJumpsWithoutDuration)
{
    constexpr const char* Jump = "Maelon/Data/Skills/61cd3e40-46f8-5dbe-81f3-906e6cbae3da.json";
    constexpr const char* JumpTemplate = "Maelon/Templates/Projectiles_SkillCast/movers_rocket_frog_jump.json";
    struct Case
    {
        const char* path;
        std::string from;
        std::string to;
        std::string expected;
    };
    const Case cases[] = {
        {Jump, "\"rocketLifeSpan\": 1.2", "\"rocketLifeSpan\": 0",
         std::string(Jump) + ": rocketLifeSpan: a Orlun_MonsterFrogJump needs a rocketLifeSpan above 0 (it lasts its "
                             "rocketLifeSpan); it has 0"},
        {JumpTemplate, "\"useRocketSpeedOrLifeSpan\": false", "\"useRocketSpeedOrLifeSpan\": true",
         std::string(Jump) + ": rocketMoveSpeed: a Orlun_MonsterFrogJump needs a rocketMoveSpeed above 0 (it jumps by "
                             "speed: useRocketSpeedOrLifeSpan); it has none"},
        {JumpTemplate, "\"heightByDistanceAmplifier\": 3", "\"heightByDistanceAmplifier\": 0",
         std::string(Jump) + ": rocketCastEffect: template " + JumpTemplate +
             ": heightByDistanceAmplifier must be above 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to);
        Sandbox f;
        Replace(f, c.path, c.from, c.to);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        // The whole message is compared, down to the value it reports: "it has 0" for a field set
        // to 0, "it has none" for an absent one.
        EXPECT_EQ(r.errors[0], c.expected);
    }
}

TEST_F(ToolFixture, RefusesMonsterAttacksThatCannotFlyAimOrBlock)
{
    const std::string laser = "Maelon/Data/Skills/2be6c3ff-8e43-4205-850d-89b7edf81a67.json";
    const std::string circle = "Maelon/Data/Skills/8d339d13-3820-4cca-8c62-2ad9dc1fcd0a.json";
    const std::string card = "Maelon/Data/Skills/27541d5b-1f02-4287-8ec2-3cd5334ce6d5.json";
    const std::string laserShot = "Maelon/Templates/Projectiles_SkillCast/attacks_laser_bot_shot.json";
    const std::string cardBurn = "Maelon/Templates/Projectiles_SkillCast/attacks_warlock_card_burn.json";
    // Template damage is expected at the skill, with the template's path inside the message. The
    // rows show the bounds: hpBarXMin 0.95 lies above hpBarXMax 0.9, a normalised flight progress
    // of 1.5 lies past 1, and speed and radius may not be 0.
    const Refusal cases[] = {
        {laser, "\"rocketMoveSpeed\": 40", "\"rocketMoveSpeed\": 0",
         laser + ": rocketMoveSpeed: a Orlun_MonsterLaserBotShot needs a rocketMoveSpeed above 0"},
        {laserShot, "\"hpBarXMin\": 0.1", "\"hpBarXMin\": 0.95",
         laser + ": rocketCastEffect: template " + laserShot + ": hpBarXMin 0.95 and hpBarXMax 0.9"},
        {cardBurn, "\"burnCardOnFlightProgressNormalized\": 0.5", "\"burnCardOnFlightProgressNormalized\": 1.5",
         card + ": rocketCastEffect: template " + cardBurn + ": burnCardOnFlightProgressNormalized 1.5"},
        {circle, "\"radius\": 2.5", "\"radius\": 0", circle + ": radius: a Orlun_MonsterBigFishSilence needs a radius"},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}

// Uses its own loop instead of ExpectRefused, because two rows have to empty whole lists whatever
// they hold; a regular expression can match that, a literal text cannot.
TEST_F(ToolFixture, RefusesAurasTheBattleCannotRun)
{
    constexpr const char* LaneAura = "Maelon/Data/Skills/f790b763-ee02-5359-a1d9-458772ac60f8.json";
    constexpr const char* Card = "Maelon/Data/SkillCards/144dc5a7-9d5a-4218-9e47-c2ff9fb6f44b.json";
    constexpr const char* Critter = "Maelon/Data/Skills/659413d2-0a53-58e0-9465-e66404608301.json";
    constexpr const char* Shield = "Maelon/Data/Skills/a6e5f138-c38f-5597-9abc-780f693f869d.json";
    constexpr const char* ShieldTemplate = "Maelon/Templates/Projectiles_SkillCast/rocket_auras_bot_shield.json";
    constexpr const char* Swift = "Maelon/Data/Skills/ee2555db-0560-50c0-b872-38853d9a5865.json";
    // The card row puts the lane aura's id into a skill card. The error is reported at the aura
    // and names the card as the carrier that is not allowed.
    const struct
    {
        const char* path;
        const char* pattern; // the text to replace, as a regular expression
        const char* to;
        std::string expected;
    } cases[] = {
        {Card, "cb074036-3b92-4aed-b533-c8a355b900d1", "f790b763-ee02-5359-a1d9-458772ac60f8",
         std::string(LaneAura) + ": id: a Orlun_MonsterShamanVigorAuraOnLane needs a caster on a lane; only "
                                 "monsters may carry it, not " + Card},
        {Critter, "\"rocketMoveSpeed\": 6", "\"rocketMoveSpeed\": 0",
         std::string(Critter) + ": rocketMoveSpeed: a Orlun_MonsterCritterHeal needs a rocketMoveSpeed above 0"},
        {ShieldTemplate, "\"hitColors\": \\[[^\\]]*\\]", "\"hitColors\": []",
         std::string(Shield) + ": rocketCastEffect: template " + ShieldTemplate + ": hitColors needs at least one"},
        {ShieldTemplate, "\"keys\": \\[[^\\]]*\\]", "\"keys\": []",
         std::string(Shield) + ": rocketCastEffect: template " + ShieldTemplate + ": curvePop needs at least one key"},
        {Swift, "\"value\": 0\n", "\"value\": 0.5\n",
         std::string(Swift) + ": effects: a Orlun_MonsterBossMoveSpeed drives its first effect's value"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        Sandbox f;
        const fs::path file = f.content / c.path;
        const std::string text = Read(file);
        // Unlike Replace this changes each match in the file, so the keys pattern empties the key
        // list wherever it occurs. The class [^\]]* also runs over line breaks and stops at the
        // first closing bracket. The line break after "value": 0 keeps that pattern from matching
        // the start of a number such as 0.5.
        const std::string edited = std::regex_replace(text, std::regex(c.pattern), c.to);
        // A pattern that matches nothing returns the text unchanged; stopping here keeps such a
        // row from building good content and blaming the check.
        ASSERT_NE(edited, text) << c.path << " holds no " << c.pattern;
        Write(file, edited);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        bool found = false;
        for (const std::string& e : r.errors)
            found = found || e.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << Errors(r);
    }
}

TEST_F(ToolFixture, RefusesCursesThatCannotLast)
{
    constexpr const char* DamageTaken = "Maelon/Data/Skills/ad653932-92aa-5f24-912e-0dafc5a0317f.json";
    constexpr const char* Chains = "Maelon/Data/Skills/e6975f5f-7b78-5550-bfda-79cc3a8a15a2.json";
    constexpr const char* Heal = "Maelon/Data/Skills/754a93d1-7075-5d92-91c4-d782bbf57905.json";
    constexpr const char* Burst = "Maelon/Templates/Projectiles_SkillCast/rocket_mutation_heal.json";
    // The life span has to be above 0, and the type written in the skill has to be that of its
    // template. In the last row a duration of 0 is set in the template; the error names the
    // particles as Burst and is reported at the heal skill.
    const Refusal cases[] = {
        {DamageTaken, "\"rocketLifeSpan\": 8", "\"rocketLifeSpan\": 0",
         std::string(DamageTaken) + ": rocketLifeSpan: a Orlun_CurseDamageTaken needs a rocketLifeSpan above 0"},
        {Chains, "\"rocketCastEffectType\": \"Orlun_CurseChainsOfPain\"", "\"rocketCastEffectType\": \"Orlun_Meteor\"",
         std::string(Chains) + ": rocketCastEffectType: the template is a Orlun_CurseChainsOfPain"},
        {Burst, "\"duration\": 1.5", "\"duration\": 0",
         std::string(Heal) + ": rocketCastEffect: template " + Burst + ": particles [Burst] names no particle system"},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}

// A summon depends on several files that must fit together: the skill with its effect rows, the
// cast template, the summoned monster and the skin whose events or flags it waits for. The rows
// break one link at a time, and the error names the record that relies on it.
TEST_F(ToolFixture, RefusesSummonsWithoutTheRowsOrSkinEventsTheyWaitFor)
{
    constexpr const char* Brood = "Maelon/Data/Skills/c393486f-e74e-5437-8a8c-0603529382d9.json";
    constexpr const char* EggShot = "Maelon/Templates/Projectiles_SkillCast/summons_rocket_dragon_egg.json";
    constexpr const char* EggSkin = "Maelon/Templates/MonsterSkins/summons_dragon_egg.json";
    constexpr const char* GolemSkill = "Maelon/Data/Skills/5635655e-5a40-5a0d-9be5-2fe7568cf926.json";
    constexpr const char* Golem = "Maelon/Data/Monsters/a5debd32-c2f0-5c34-9cad-52d9350acbfa.json";
    constexpr const char* Necromant = "Maelon/Data/Skills/37ab0b32-59cf-5e32-aab5-bd565e3711d8.json";
    constexpr const char* Summoner = "Maelon/Data/Skills/5c7c80db-9dbe-5a31-8ab9-2009baa6abb9.json";
    // Type 8 is the summon effect in these records, and 4 turns the row into something else. The
    // brood row includes the id before the type so that effects[1] is changed and not an earlier
    // effect of type 8. In the egg row the skin raises event 104 where 103 is waited for.
    const Refusal cases[] = {
        {Brood, "\"id\": \"098efb4e-a303-519a-a124-fb558959682e\",\n      \"type\": 8",
         "\"id\": \"098efb4e-a303-519a-a124-fb558959682e\",\n      \"type\": 4",
         std::string(Brood) + ": effects[1]: a Orlun_DragonEggSpawn summons from effect 1, which is no summon effect"},
        {EggShot, "\"flySpeed\": 8", "\"flySpeed\": 0",
         std::string(Brood) + ": rocketCastEffect: template " + EggShot + ": a Orlun_DragonEggSpawn needs a flySpeed above 0"},
        {EggSkin, "\"intParameter\": 103", "\"intParameter\": 104",
         std::string(Brood) + ": effects[0].summonID: skin [summons_dragon_egg] never raises event 103"},
        {GolemSkill, "\"rocketDestroyOnDeath\": false", "\"rocketDestroyOnDeath\": true",
         std::string(GolemSkill) + ": rocketDestroyOnDeath: a Orlun_GolemDeathSummon summons during its caster's death"},
        {Golem, "\"skinTemplate\": \"summons_golem\"", "\"skinTemplate\": \"orc\"",
         std::string(Golem) + ": skinTemplate: skin [orc] has no bool \"hasSummonOnDeath\""},
        {Necromant, "\"type\": 8", "\"type\": 4",
         std::string(Necromant) + ": effects: a Orlun_SkullNecromantSummon needs at least one summon effect"},
        {Summoner, "\"type\": 8", "\"type\": 4",
         std::string(Summoner) + ": effects[0]: a Orlun_MonsterSummonerSummon summons from effect 0"},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}

TEST_F(ToolFixture, RefusesPassivesWhoseTimersCannotRunOrWhoseTextsDoNotFit)
{
    constexpr const char* Mines = "Maelon/Data/Skills/988dc9f7-d204-5b77-a1ed-da53affa93d9.json";
    constexpr const char* Boulders = "Maelon/Data/Skills/54d27836-6228-5c27-9775-8b212a4e5e1f.json";
    constexpr const char* Regeneration = "Maelon/Data/Skills/ea02b534-4dce-5fb8-b2ce-76b424b2f08c.json";
    constexpr const char* Absorb = "Maelon/Templates/Projectiles_SkillCast/passive_absorb_first_hits.json";
    constexpr const char* Increase = "Maelon/Templates/Projectiles_SkillCast/passive_increase_over_time.json";
    constexpr const char* English = "Maelon/Data/Language/en.json";
    // Custom parameters are JSON inside a JSON string, hence the backslashes in the raw strings.
    // Both an interval of 0 and an absent one are refused. The last row edits the English text:
    // dropping {1} leaves 1 placeholder where the effect fills 2, and the error appears at the
    // template that uses the text.
    const Refusal cases[] = {
        {Mines, R"(\"castInterval\": 5)", R"(\"castInterval\": 0)",
         std::string(Mines) + R"(: rocketCustomParams.castInterval: a Orlun_EffectMines needs "castInterval" above 0)"},
        {Regeneration, R"({\"interval\": 2})", "{}",
         std::string(Regeneration) + R"(: rocketCustomParams.interval: a Orlun_TalentRegeneration needs "interval")"},
        {Boulders, "passives_molten_boulder", "no_such_entry",
         std::string(Boulders) + ": rocketCustomParams.configurationSkillId: a Orlun_EffectSpawnBoulders names "
                                 "[no_such_entry], which is no entry"},
        {Absorb, "passives_effect_absorb_desc", "passives_no_such_text",
         std::string(Absorb) + ": effectDescription: text key [passives_no_such_text] has no text"},
        {English, "growing every {1} s", "growing",
         std::string(Increase) + ": effectDescription: the text of [passives_effect_increase_desc] has 1 "
                                 "placeholder(s); a Orlun_EffectIncreaseOverTime fills 2"},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}

TEST_F(ToolFixture, RefusesZoneSpellsTheirClassesCannotPlay)
{
    constexpr const char* Blizzard = "Maelon/Data/Skills/273adf03-e981-4804-973f-c52583c7eaf9.json";
    constexpr const char* Tornado = "Maelon/Data/Skills/5896059a-e598-4b82-9a99-a35cb21f8b03.json";
    constexpr const char* Trap = "Maelon/Data/Skills/737f667a-1711-4e95-9d44-cc2b27816c04.json";
    // The trap keeps its numbers as JSON text within a JSON string, so the quotes carry a
    // backslash in the file too. expandDuration is damaged once by removal and once with -1; since
    // 0 is a valid value, an absent one cannot simply be read as 0.
    const struct
    {
        const char* path;
        std::string from;
        std::string to;
        std::string expected;
    } cases[] = {
        {Blizzard, "\"maxTargets\": 4", "\"maxTargets\": 0", ": maxTargets: 0 strikes nobody with Orlun_Blizzard"},
        {Blizzard, "\"rocketMoveSpeed\": 8", "\"rocketMoveSpeed\": 0",
         ": rocketMoveSpeed: a Orlun_Blizzard needs a rocketMoveSpeed above 0 (it sweeps the field at that speed); it has 0"},
        {Tornado, "\"targetingRavik\": 3", "\"targetingRavik\": 2",
         ": targetingRavik: a Orlun_Tornado travels up the aimed lane; aim it at a Lane (3)"},
        {Trap, ",\\\"expandDuration\\\":3", "",
         ": rocketCustomParams: a Orlun_TrapDamageAOE needs \"expandDuration\" (0 for the full radius at once"},
        {Trap, "\\\"expandDuration\\\":3", "\\\"expandDuration\\\":-1",
         ": rocketCustomParams: a Orlun_TrapDamageAOE needs \"expandDuration\""},
        {Trap, "\\\"impactRadius\\\":2", "\\\"impactRadius\\\":0",
         ": rocketCustomParams: a Orlun_TrapDamageAOE needs \"impactRadius\" above 0"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.to);
        Sandbox f;
        Replace(f, c.path, c.from, c.to);
        auto r = f.Build(f.out);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u) << Errors(r);
        EXPECT_EQ(r.errors[0].rfind(c.path, 0), 0u) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.expected), std::string::npos) << r.errors[0];
    }
    // A trap asking for its full radius at once is playable.
    Sandbox f;
    // Marks the border: 0 is accepted for expandDuration where -1 is refused, while the same 0 is
    // refused for impactRadius. The good build also shows that the rows above fail for their
    // damage and not for the sample content itself.
    Replace(f, Trap, "\\\"expandDuration\\\":3", "\\\"expandDuration\\\":0");
    EXPECT_TRUE(f.Build(f.out).ok);
}

// Numbers the battle divides by or waits on, and ranges it draws from: each
// refused with the file, the field, the value and why.
TEST_F(ToolFixture, RefusesNumbersTheBattleCannotRunWith)
{
    constexpr const char* Flier = "Maelon/Data/Skills/20b08f29-2205-5d92-a9a8-7ae56dc77595.json";
    constexpr const char* Missile = "Maelon/Data/Skills/0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e01.json";
    constexpr const char* Volley = "Maelon/Data/Skills/0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e04.json";
    constexpr const char* VolleyTemplate = "Maelon/Templates/Projectiles_SkillCast/rocket_volley.json";
    constexpr const char* GolemAI = "Maelon/Data/AI/d58b86ba-65c5-54f5-9f96-3285df23189f.json";
    constexpr const char* Drop = "Maelon/Data/DropEntities/d3eb9f64-0636-5646-9065-1ff4ed313ff3.json";
    constexpr const char* Mushroom = "Maelon/Data/Skills/265993a1-d8c2-59bf-b234-4a814f29ca92.json";
    constexpr const char* Golem = "Maelon/Data/Skills/403b69fd-1a1d-5ba6-9d58-ff8bcb391f9c.json";
    // The second row changes rocketType along with the speed, because 3 flies to a target and 2
    // towards a point, each with its own message. Limits are strict: a stopHitTime equal to the
    // start of 0.25 leaves no time for waves, and -1 is refused for a speed like 0. For ranges the
    // minimum may not exceed the maximum, as with 1 above 0.5 and 3 above 1.
    const Refusal cases[] = {
        {Flier, "\"rocketMoveSpeed\": 20", "\"rocketMoveSpeed\": 0",
         std::string(Flier) + ": rocketMoveSpeed: a skill flying to its target (rocketType CasterToTarget) needs a "
                              "rocketMoveSpeed above 0; it has 0"},
        {Flier, "\"rocketType\": 3,\n  \"rocketMoveSpeed\": 20", "\"rocketType\": 2,\n  \"rocketMoveSpeed\": 0",
         std::string(Flier) + ": rocketMoveSpeed: a skill flying towards its point without a rocketLifeSpan "
                              "(rocketType CasterToPoint) needs a rocketMoveSpeed above 0; it has 0"},
        {Missile, "\"rocketMoveSpeed\": 14", "\"rocketMoveSpeed\": -1",
         std::string(Missile) + ": rocketMoveSpeed: a Orlun_Missile needs a rocketMoveSpeed above 0; it has -1"},
        {VolleyTemplate, "\"hitWaves\": 5", "\"hitWaves\": 0",
         std::string(Volley) + ": rocketCastEffect: template " + VolleyTemplate +
             ": a Orlun_VolleyOfArrows striking from startHitTime 0.25 s to stopHitTime 1.3 s in hitWaves 0 cannot "
             "pace its waves"},
        {VolleyTemplate, "\"stopHitTime\": 1.3", "\"stopHitTime\": 0.25",
         std::string(Volley) + ": rocketCastEffect: template " + VolleyTemplate + ": a Orlun_VolleyOfArrows"},
        {GolemAI, "\"spawnDistanceOnLaneMax\": 1.5", "\"spawnDistanceOnLaneMax\": 0.5",
         std::string(GolemAI) + ": spawnDistanceOnLaneMin: 1 is above spawnDistanceOnLaneMax 0.5"},
        {Drop, "\"dropAmmountMin\": 1", "\"dropAmmountMin\": 3",
         std::string(Drop) + ": items[0].dropAmmountMin: 3 is above dropAmmountMax 1"},
        // The mushroom reveals its boss on the landing (OnHit at 0.4 s), the golem's family on its clip's
        // CustomEvent_101 (at 0.9 s): a life span of exactly the event's time ends first.
        {Mushroom, "\"rocketLifeSpan\": 2", "\"rocketLifeSpan\": 0.3",
         std::string(Mushroom) + ": rocketLifeSpan: a Orlun_MonsterMashroomBossSpawn ends after 0.3 s, before event "
                                 "OnHit at 0.4 s of the clip [Cast_0] (skin [summons_boss_mashroom]) reveals the boss "},
        {Golem, "\"rocketLifeSpan\": 2", "\"rocketLifeSpan\": 0.9",
         std::string(Golem) + ": rocketLifeSpan: a Orlun_MonsterGolemBossSpawn ends after 0.9 s"},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}

// A card's aim has no layer for a monster: such a card, wherever the player
// can hold it, would only ever cancel.
TEST_F(ToolFixture, RefusesCardsAimedAtAMonster)
{
    constexpr const char* Fireball = "Maelon/Data/Skills/3324be8b-caa3-4766-818a-752d884799bb.json";
    const std::string refused =
        std::string(": the card of [") + Fireball + "] is aimed at a monster (4), which no card can be";
    // The same edit three times, with each row looking for a different holder of the fireball: the
    // skill card, the item and the fifth entry of a skill set, items[4]. One build reports them
    // side by side, so the search through the list of errors fits here and a count of one would
    // not.
    const Refusal cases[] = {
        {Fireball, "\"targetingRavik\": 2", "\"targetingRavik\": 4",
         "Maelon/Data/SkillCards/c23c9ea3-6efa-4520-9616-5b2ed6a1fa10.json: skill" + refused},
        {Fireball, "\"targetingRavik\": 2", "\"targetingRavik\": 4",
         "Maelon/Data/Items/a5164bbd-a214-5c08-be84-dd0b1e8cea8f.json: skill" + refused},
        {Fireball, "\"targetingRavik\": 2", "\"targetingRavik\": 4",
         "Maelon/Data/SkillSets/a38cfa38-74e7-4c46-b1b0-a437735be305.json: items[4].skill" + refused},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}

// The tutorial deck must hold and deal its lesson cards in order, and an
// unlock rule's source must name a quest level of the chapters.
TEST_F(ToolFixture, RefusesATutorialDeckOutOfOrderAndUnlockSourcesThatNameNoLevel)
{
    constexpr const char* Scene = "Maelon/Scenes/Battle.scene";
    constexpr const char* Deck = "Maelon/Data/SkillSets/a38cfa38-74e7-4c46-b1b0-a437735be305.json";
    constexpr const char* Configuration = "Maelon/Data/Configurations/6b1f3c2e-4d5a-4e8b-9c7d-1a2b3c4d5e60.json";
    constexpr const char* Boulder = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e03";
    constexpr const char* Meteor = "0e6f1d2a-4b7c-4c8d-9a1e-5f2b3c4d6e02";
    // Both texts repeat the first two lines of the sequence with the file's indentation; swapped
    // exchanges the ids and leaves the rest of the deck as it is.
    const std::string inOrder = std::string("\"overrideSequence\": [\n    \"") + Boulder + "\",\n    \"" + Meteor + "\"";
    const std::string swapped = std::string("\"overrideSequence\": [\n    \"") + Meteor + "\",\n    \"" + Boulder + "\"";
    const std::string lastLevel = "\"sourceValue\": \"C01D01L08\"";
    const auto source = [](const char* id) { return std::string("\"sourceValue\": \"") + id + "\""; };
    const std::string rule = std::string(Configuration) + ": unlocks.list[1].sourceValue: ";
    // The tutorial's errors are reported at the scene, with the object's path and the controller's
    // member, though the damage is in the deck.
    const std::string tutorial = std::string(Scene) + ": CanvasPlay/BattleTutorial/BattleTutorialController.";
    // In the first row both lessons are in the deck but dealt in the wrong order; in the second
    // the boulder's card is replaced by another skill and so is absent. The unlock rows break the
    // level id part by part: the level, the chapter, the difficulty and then the whole form. D01
    // in an id is difficulty 0 in the error, while C03 stays chapter 3.
    const Refusal cases[] = {
        // The boulder is dealt, then the meteor is looked for after it and never comes.
        {Deck, inOrder, swapped,
         tutorial + "skillIDMeteor: [" + std::string(Meteor) + "] is not dealt in its place by the "
             "overrideSequence of " + Deck},
        {Deck, std::string("\"guid\": \"") + Boulder + "\"", "\"guid\": \"3324be8b-caa3-4766-818a-752d884799bb\"",
         tutorial + "skillIDBoulder: [" + std::string(Boulder) + "] is no card of the deck " + Deck},
        {Configuration, lastLevel, source("C01D01L09"),
         rule + "[C01D01L09] names no quest level: the questline of difficulty 0 of Maelon/Data/Chapters/"},
        {Configuration, lastLevel, source("C03D01L01"), rule + "[C03D01L01] names no quest level: quests.questline "
                                                               "has no chapter 3; the rule would read as none and "
                                                               "leave chapter_02 unlocked"},
        {Configuration, lastLevel, source("C01D05L01"), rule + "[C01D05L01] names no quest level: chapter 1"},
        {Configuration, lastLevel, source("last"), rule + "[last] names no quest level: not a quest id"},
    };
    for (const Refusal& c : cases)
        ExpectRefused(c);
}
