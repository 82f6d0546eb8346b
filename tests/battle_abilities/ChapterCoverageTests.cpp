// Every ability class the abilities library registers (the casts, shapes and
// spawn visuals, "Orlun_", "Orlut_", "Orlis_", and the status visuals) is put
// in play by the first chapter of the packaged content, the new player's
// progress or its deck; a class nothing there names is code no player meets. The walk itself is shown on a
// small content tree: unused rows, cards past the deck and records nothing
// names do not count.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleComponents.h"
#include "battle/abilities/AbilityComponents.h"
#include "battle/abilities/visuals/StatusVisuals.h"
#include "battle_abilities/support/ContentReach.h"
#include "foundation/content/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "support/TestSupport.h"

namespace
{

using AbilitiesTest::ContentReach;

std::vector<std::string> AbilityClasses()
{
    // Both registrations come before the names are read, since the registry can list only what has
    // been registered by then.
    BattleCore::RegisterComponents();
    Ravik::Battle::Abilities::RegisterComponents();
    std::vector<std::string> names;
    // The prefixes pick the ability classes out of a registry that holds the battle's other
    // components too. Status visuals come from a list of their own and are taken without a filter.
    for (const std::string& name : Kelvo::Content::ComponentRegistry::Names())
        if (name.starts_with("Orlun_") || name.starts_with("Orlut_") || name.starts_with("Orlis_"))
            names.push_back(name);
    for (std::string_view visual : Ravik::Battle::StatusVisualNames())
        names.emplace_back(visual);
    return names;
}

TEST(ChapterCoverage, TheFirstChapterPutsEveryRegisteredAbilityClassInPlay)
{
    const std::vector<std::string> registered = AbilityClasses();
    // Keeps the test from passing on nothing: with an empty list of classes there would be none
    // left unreached.
    ASSERT_GT(registered.size(), 10u);
    ContentReach content = ContentReach::Packaged(RavikTest::BinaryDir() / "packaged");
    // Stops here when the packaged content has not been built, instead of reporting every class as
    // unreached.
    ASSERT_GT(content.AssetCount(), 0u) << "no packaged content under the build folder";
    const std::set<std::string> reached = content.FirstChapterClasses();
    // Gathers the missing names into one message, so a single run lists them all.
    std::string unreached;
    for (const std::string& name : registered)
        if (!reached.count(name)) unreached += " " + name;
    EXPECT_TRUE(unreached.empty()) << "reached by no record of the first chapter, the new player's progress or "
                                      "its deck:"
                                   << unreached;
}

void Write(const std::filesystem::path& file, const std::string& text)
{
    // Makes the folders on the way, so the files of the tree can be written in any order.
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the walk reads it.
    std::ofstream(file) << text;
}

// In this tree a record's guid, its id and its file name are the same word: Ref("cfg") points at
// cfg.json, whose id is "cfg".
std::string Ref(const std::string& guid)
{
    return R"({"guid":")" + guid + R"(","localId":1,"isMainAsset":true})";
}

TEST(ChapterCoverage, TheWalkCountsOnlyWhatThePlayerCanMeet)
{
    RavikTest::TempDir dir;
    const std::filesystem::path content = dir.Path();
    const std::filesystem::path data = content / "Maelon" / "Data";
    const std::filesystem::path templates = content / "Maelon" / "Templates";
    Write(content / "Resources" / "RootSettings.json", R"({"configuration":)" + Ref("cfg") + "}");
    // The catalogue lists three skills in the order dealt, beyond, passive. The questline names
    // two chapters, of which only the first may count, and the progress rewards name an item by
    // id.
    Write(data / "Configurations" / "cfg.json",
          R"({"id":"cfg","general":{"balance":)" + Ref("bal") +
              R"(,"staticConfiguration":{"progressRewards":{"rewardsPerDifficulty":[{"items":[{"itemFree":{"itemID":"card"}}]}]}}},)"
              R"("quests":{"questline":[)" + Ref("ch1") + "," +
              Ref("ch2") + R"(]},"skills":{"skills":[{"id":"dealt","skill":)" + Ref("skill_dealt") +
              R"(},{"id":"beyond","skill":)" + Ref("skill_beyond") + R"(},{"id":"passive","skill":)" +
              Ref("skill_passive") + "}]}}");
    // A deck of one takes only the first catalogue entry, "dealt". The other two entries have to
    // be reached some other way or not at all.
    Write(data / "Balance" / "bal.json", R"({"id":"bal","skillDeckSize":1})");
    Write(data / "Chapters" / "ch1.json",
          R"({"id":"ch1","questlines":[{"quests":[{"level":)" + Ref("lvl") + "}]}]}");
    // Complete down to its monster's skin, so that if the walk went past the first chapter,
    // LaterSkin would turn up.
    Write(data / "Chapters" / "ch2.json",
          R"({"id":"ch2","questlines":[{"quests":[{"level":)" + Ref("lvl2") + "}]}]}");
    // Both monsters stand in the same wave, and only the used flag tells the walker from the
    // parked one.
    Write(data / "Levels" / "lvl.json",
          R"({"id":"lvl","waveTemplates":[{"monsters":[{"monster":)" + Ref("walker") +
              R"(,"used":true},{"monster":)" + Ref("parked") + R"(,"used":false}]}]})");
    Write(data / "Levels" / "lvl2.json",
          R"({"id":"lvl2","waveTemplates":[{"monsters":[{"monster":)" + Ref("later") + "}]}]}");
    // From here the walk has two ways on: the skin by its template name, and the skill by
    // reference.
    Write(data / "Monsters" / "walker.json",
          R"({"id":"walker","skinTemplate":"walker_skin","skillsActive":[{"skill":)" + Ref("skill_walker") + "}]}");
    // The unused monster has a real record and a real skin template, so its absence from the
    // result comes from the walk and not from a broken reference.
    Write(data / "Monsters" / "parked.json", R"({"id":"parked","skinTemplate":"parked_skin"})");
    Write(data / "Monsters" / "later.json", R"({"id":"later","skinTemplate":"later_skin"})");
    // The walker's skill calls a card's skill by its entry id, and a nested one by record id.
    Write(data / "Skills" / "skill_walker.json",
          R"({"id":"skill_walker","rocketCastEffect":"walker_cast",)"
          R"("rocketCustomParams":"{\"configurationSkillId\":\"passive\"}",)"
          R"("effects":[{"type":9,"skillID":"skill_nested"},{"used":false,"rocket":"unused_visual"}]})");
    Write(data / "Skills" / "skill_nested.json", R"({"id":"skill_nested","rocketCastEffect":"nested_cast"})");
    Write(data / "Skills" / "skill_dealt.json", R"({"id":"skill_dealt","rocketTargetingEffect":"dealt_shape"})");
    Write(data / "Skills" / "skill_beyond.json", R"({"id":"skill_beyond","rocketTargetingEffect":"beyond_shape"})");
    Write(data / "Skills" / "skill_passive.json", R"({"id":"skill_passive","rocketCastEffect":"passive_cast"})");
    // A progress track pays a card out.
    Write(data / "Items" / "card.json", R"({"id":"card","skill":)" + Ref("skill_card") + "}");
    // Neither the deck nor the catalogue names this skill; it is reached through the reward's
    // itemID, then the item "card", then the item's skill.
    Write(data / "Skills" / "skill_card.json", R"({"id":"skill_card","rocketCastEffect":"card_cast"})");
    // The class under test sits on a child and the top object carries only "Root", so a walk that
    // stopped at the top of a template would find none of them.
    const auto templateOf = [&](const std::string& folder, const std::string& name, const std::string& type)
    {
        Write(templates / folder / (name + ".json"),
              R"({"name":")" + name + R"(","components":[{"type":"Root"}],"children":[{"components":[{"type":")" +
                  type + R"("}]}]})");
    };
    templateOf("MonsterSkins", "walker_skin", "WalkerSkin");
    templateOf("MonsterSkins", "parked_skin", "ParkedSkin");
    templateOf("MonsterSkins", "later_skin", "LaterSkin");
    templateOf("Projectiles_SkillCast", "walker_cast", "WalkerCast");
    templateOf("Projectiles_SkillCast", "nested_cast", "NestedCast");
    templateOf("Projectiles_SkillCast", "passive_cast", "PassiveCast");
    templateOf("Projectiles_SkillCast", "card_cast", "CardCast");
    templateOf("Projectiles_SkillTargeting", "dealt_shape", "DealtShape");
    templateOf("Projectiles_SkillTargeting", "beyond_shape", "BeyondShape");
    templateOf("Projectiles_Effect", "unused_visual", "UnusedVisual");

    const std::set<std::string> reached = ContentReach::Folder(content).FirstChapterClasses();
    // One class for each way in: a monster's skin, its skill's cast, a nested skill, a catalogue
    // skill called by entry id, a card paid out and a card dealt.
    for (const char* type : {"WalkerSkin", "WalkerCast", "NestedCast", "PassiveCast", "CardCast", "DealtShape"})
        EXPECT_TRUE(reached.count(type)) << type;
    // The other side of the same tree: an unused monster, the second chapter, a card past the deck
    // and an unused effect. Each has its template on disk, so only the rules of the walk keep it
    // out.
    for (const char* type : {"ParkedSkin", "LaterSkin", "BeyondShape", "UnusedVisual"})
        EXPECT_FALSE(reached.count(type)) << type;
}

} // namespace
