/*
 * Tests skill decks, level-ups and card drops against seven generated skills. The fixture's
 * constructor writes the content as JSON text, the set-up that follows it builds the progress, and
 * the tests then act through static calls on the current progress. Results are read back both from
 * those calls and from the stored document, so a change has to reach both. Several tests edit the
 * shared balance in place, and the new shape or cost applies to the calls made after the edit.
 */
#include "progress/CampaignFixture.h"

#include <set>

#include "config/DropEntity.h"
#include "config/services/ProgressServices.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Random.h"

using namespace ProgressTest;
using Skills = Ravik::Progress::Skills;
using Quests = Ravik::Progress::Quests;
using General = Ravik::Progress::General;

namespace
{

// Seven skills s1..s7 with a card item each; s4..s7 locked behind Normal and
// Nightmare levels of chapter 1; decks of 5 slots, two of them.
struct SkillsTest : CampaignFixture
{
    // The constructor runs before the test's SetUp, so the content pieces are complete by the time
    // the set-up can read them.
    SkillsTest()
    {
        for (int i = 1; i <= 7; ++i)
        {
            const std::string id = "s" + std::to_string(i);
            // The comma goes before every entry but the first, which lets the pieces stand inside
            // one JSON list.
            skills +=
                std::string(i > 1 ? "," : "") + R"({"id":")" + id + R"(","skill":)" + Ref("sk-" + id) + "}";
            extraAssets.push_back(
                {"Maelon/Data/Skills/" + id + ".json", R"({"id":")" + id + R"("})", {}, "sk-" + id});
            // The last field is the asset's guid and differs from the content id inside the text:
            // the card of s3 has the id card_s3 and the guid card-s3. Grants use the id,
            // references between assets use the guid.
            extraAssets.push_back({"Maelon/Data/Items/card_" + id + ".json",
                                   R"({"id":"card_)" + id + R"(","type":4,"skill":)" + Ref("sk-" + id) + "}",
                                   {},
                                   "card-" + id});
        }
        // One rule for each locked skill. Completing c1_n1, c1_n2, c1_n3 and c1_m1 opens s4, s5,
        // s6 and s7; s1 to s3 have no rule here and are open from the start.
        unlockRules = Rule("u4", "C01D01L01", 1, "s4") + "," + Rule("u5", "C01D01L02", 1, "s5") + "," +
                      Rule("u6", "C01D01L03", 1, "s6") + "," + Rule("u7", "C01D02L01", 1, "s7");
        // The leading comma continues the balance's JSON object. The flat curves keep the sums
        // simple: a level-up costs 100 gold and 2 cards at any level, and a skill in the deck adds
        // 10 power.
        balanceExtra =
            R"(,"skillDecksCount":2,"skillDeckSize":5,"skillsMaxLevel":3,"skillGoldCostPerLevel":)" +
            Flat(100) + R"(,"skillCardCostPerLevel":)" + Flat(2) + R"(,"playerPowerSkillLevel":)" + Flat(10);
    }
    static Data::Balance& Balance() { return *Config()->Balance(); }
    // Reads the slots in order, with an empty string for a free one. The size is taken from the
    // balance at the time of the call, so it follows a test that changes it.
    static std::vector<std::string> Deck(int32_t index)
    {
        std::vector<std::string> slots;
        for (int32_t slot = 0; slot < Balance().skillDeckSize; ++slot)
            slots.push_back(Skills::GetSkillIdInDeckSlot(index, slot));
        return slots;
    }
    // The grant carries a content id but no record id, and repeated grants of one card add up in a
    // single inventory record.
    void GiveCards(const std::string& skill, int32_t count)
    {
        auto card = std::make_shared<Ravik::Progress::Items::Item>();
        card->SetItemID("card_" + skill);
        card->SetCount(count);
        P().AddItems(nullptr, {card});
    }
};

// The first five in configured order, which includes s4 and s5 although they start locked.
const std::vector<std::string> FirstFive = {"s1", "s2", "s3", "s4", "s5"};

} // namespace

TEST_F(SkillsTest, TheFirstRefreshHoldsEveryConfiguredSkillAndEmptyDecksOfTheBalancesShape)
{
    EXPECT_EQ(Skills::SkillCount(), 7);
    // A locked skill has a level too: s7 is held at level 1 while only three skills count as
    // unlocked.
    EXPECT_EQ(Skills::GetSkillLevel("s7"), 1);
    EXPECT_EQ(Skills::SkillsUnlocked(), 3);
    auto stored = Stored();
    // The stored text is compared whole. Decks and slots are objects keyed by their index, and a
    // free slot is kept as an empty string, not left out.
    EXPECT_EQ(stored["skills"]["decks"]->ToString(),
              R"({"0":{"0":"","1":"","2":"","3":"","4":""},"1":{"0":"","1":"","2":"","3":"","4":""}})");
    EXPECT_EQ(stored["skills"]["skills"]["s3"]->ToString(), R"({"level":1})");
    EXPECT_FALSE(stored["skills"]["deckFillOneShot"]->AsBool());
    EXPECT_FALSE(Skills::IsDeckBattleReady());
    EXPECT_EQ(Skills::GetFirstFreeSlotInDeck(0), 0);
}

TEST_F(SkillsTest, DecksFillWithTheFirstSkillsWhileTheUnlockedOnesFitIntoADeck)
{
    // Three unlocked skills fit into five slots, so the fill runs. It takes skills by configured
    // order and not by unlock, which is why s4 and s5 land in the decks.
    Skills::AutoFillDecks();
    EXPECT_EQ(Deck(0), FirstFive);
    EXPECT_EQ(Deck(1), FirstFive);
    EXPECT_TRUE(Skills::IsDeckBattleReady());
    EXPECT_TRUE(Stored()["skills"]["deckFillOneShot"]->AsBool());

    // Filled again while still fitting: the player's changes are put back.
    Skills::SetSkillIdInDeckSlot(0, 1, "s7");
    // The one-shot flag is already set here, but it does not stop the fill while the unlocked
    // skills still fit: 3 is not above 5.
    Skills::AutoFillDecks();
    EXPECT_EQ(Deck(0), FirstFive);

    // Seven unlocked after the one-shot fill: the decks are the player's.
    for (const char* level : {"c1_n1", "c1_n2", "c1_n3", "c1_m1"})
        Quests::MarkLevelCompleted(level);
    // Seven unlocked skills no longer fit into five slots, and with the flag set the next fill
    // must leave the decks alone.
    EXPECT_EQ(Skills::SkillsUnlocked(), 7);
    Skills::SetSkillIdInDeckSlot(0, 4, "");
    // The comma operator settles first and reads the counter second. Pending saves of the edits
    // above are then already counted, and an unchanged counter later shows that the fill saved
    // nothing.
    const int flushes = (Settle(), Flushes());
    Skills::AutoFillDecks();
    Settle();
    EXPECT_EQ(Flushes(), flushes);
    EXPECT_EQ(Deck(0), (std::vector<std::string>{"s1", "s2", "s3", "s4", ""}));
    EXPECT_FALSE(Skills::IsDeckBattleReady());
    EXPECT_TRUE(Skills::SetSkillIdInDeckSlot(0, 4, "s7"));
    EXPECT_TRUE(Skills::IsDeckBattleReady());
    // The stale entry shows that the call replaces the list. The deck holds s1 to s4 and s7, so s5
    // and s6 remain.
    std::vector<std::string> rest{"stale"};
    Skills::GetSkillIdsNotInDeckSorted(0, rest);
    EXPECT_EQ(rest, (std::vector<std::string>{"s5", "s6"}));
}

TEST_F(SkillsTest, ASmallerDeckShapeDropsTheSlotsAndDecksBeyondIt)
{
    // Eight slots are more than the seven skills, so s7 sits in slot 6 and the last slot has no
    // skill to take.
    Balance().skillDeckSize = 8;
    Balance().skillDecksCount = 3;
    Skills::AutoFillDecks();
    EXPECT_EQ(P().skills().Decks().size(), 3u);
    EXPECT_EQ(Skills::GetSkillIdInDeckSlot(2, 6), "s7");

    Balance().skillDeckSize = 5;
    Balance().skillDecksCount = 1;
    // The refresh fits the stored decks to the balance: decks 1 and 2 go, and deck 0 loses slots 5
    // to 7 with s6 and s7, keeping the first five in place.
    Ravik::Progress::Refresh();
    EXPECT_EQ(Stored()["skills"]["decks"]->ToString(),
              R"({"0":{"0":"s1","1":"s2","2":"s3","3":"s4","4":"s5"}})");
}

TEST_F(SkillsTest, ASkillTakesOneSlotOfADeckAndTheEmptyIdFreesASlot)
{
    EXPECT_TRUE(Skills::SetSkillIdInDeckSlot(0, 2, "s2"));
    log.Clear();
    // A deck holds a skill once. The call is refused while s2 sits in slot 2, and setting s2 into
    // that same slot again is refused as well.
    EXPECT_FALSE(Skills::SetSkillIdInDeckSlot(0, 4, "s2"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Skill with id[s2] already in the deck!"));
    EXPECT_FALSE(Skills::SetSkillIdInDeckSlot(0, 2, "s2"));
    // Slots run from 0 to 4 in a deck of five, so 5 is out of range.
    EXPECT_FALSE(Skills::SetSkillIdInDeckSlot(0, 5, "s3"));
    EXPECT_EQ(Skills::GetSkillIndexInDeck(0, "s2"), 2);
    EXPECT_TRUE(Skills::IsSkillInDeck("s2", 0));
    EXPECT_FALSE(Skills::IsSkillInDeck("s2", 1));
    EXPECT_EQ(Skills::GetSlotsBusyInDeck(0), 1);
    // The deck's skills add to the player power.
    EXPECT_EQ(Ravik::Progress::PlayerPower(), 1 + 10);

    // The empty id is exempt from the duplicate check, as several slots may be free at once.
    EXPECT_TRUE(Skills::SetSkillIdInDeckSlot(0, 2, ""));
    EXPECT_EQ(Skills::GetSlotsBusyInDeck(0), 0);
    EXPECT_EQ(Skills::GetSkillIndexInDeck(0, "s2"), -1);
    EXPECT_EQ(Ravik::Progress::PlayerPower(), 1);
}

TEST_F(SkillsTest, ALevelUpSpendsGoldAndCardsOnlyWhenBothAreThere)
{
    GiveCards("s1", 3);
    GiveCards("s1", 2);
    EXPECT_EQ(Skills::GetSkillMaterialCount("s1"), 5);
    EXPECT_EQ(Skills::GetSkillMaterialCount("s2"), 0);
    EXPECT_TRUE(Skills::HasUpgradeableSkills());
    ASSERT_TRUE(Skills::LevelUpSkill("s1"));
    EXPECT_EQ(Skills::GetSkillLevel("s1"), 2);
    // The level-up takes 100 of the starting 500 gold and 2 of the 5 cards.
    EXPECT_EQ(General::Gold(), 400);
    EXPECT_EQ(Skills::GetSkillMaterialCount("s1"), 3);
    auto stored = Stored();
    EXPECT_EQ(stored["skills"]["skills"]["s1"]["level"]->AsInt(), 2);
    // Both grants of the card share one record, so the inventory holds a single entry.
    EXPECT_EQ(stored["items"]["items"]->AsObject()->Count(), 1);

    // Too few cards: nothing is taken.
    GiveCards("s2", 1);
    EXPECT_FALSE(Skills::CanLevelUpSkill("s2"));
    EXPECT_FALSE(Skills::LevelUpSkill("s2"));
    EXPECT_EQ(General::Gold(), 400);
    EXPECT_EQ(Skills::GetSkillMaterialCount("s2"), 1);

    // A cost of 0 from the balance is refused, gold or cards; so is too little gold.
    for (Kelvo::RoundedCurve Data::Balance::*curve :
         {&Data::Balance::skillGoldCostPerLevel, &Data::Balance::skillCardCostPerLevel})
    {
        // One curve at a time is replaced by an empty one and put back before the next, so each
        // refusal comes from that cost alone.
        const Kelvo::RoundedCurve kept = Balance().*curve;
        Balance().*curve = Kelvo::RoundedCurve();
        EXPECT_FALSE(Skills::CanLevelUpSkill("s1"));
        EXPECT_FALSE(Skills::LevelUpSkill("s1"));
        Balance().*curve = kept;
    }
    // This leaves 50 gold against a cost of 100, while the 3 cards would be enough, so the gold
    // alone causes the refusal.
    P().general()._AddGold(-350);
    EXPECT_FALSE(Skills::LevelUpSkill("s1"));
    EXPECT_EQ(General::Gold(), 50);
    EXPECT_EQ(Skills::GetSkillMaterialCount("s1"), 3);
    EXPECT_EQ(Skills::GetSkillLevel("s1"), 2);
}

TEST_F(SkillsTest, TheDropTablesAskUnlocksAndMaximumLevelsThroughTheProgressServices)
{
    auto& services = Data::ProgressServices::Instance();
    EXPECT_TRUE(services.IsSkillUnlocked("s1"));
    EXPECT_FALSE(services.IsSkillUnlocked("s4"));
    EXPECT_FALSE(services.IsUnlocked(Data::UnlockTargetType::Skill, "s5"));
    EXPECT_TRUE(services.IsUnlocked(Data::UnlockTargetType::UIScreen, "Skills"));
    EXPECT_FALSE(services.IsSkillMaxLevel("s1"));
    // Four cards pay for exactly two level-ups of 2 cards, from level 1 to the maximum of 3.
    GiveCards("s1", 4);
    ASSERT_TRUE(Skills::LevelUpSkill("s1"));
    ASSERT_TRUE(Skills::LevelUpSkill("s1"));
    EXPECT_TRUE(services.IsSkillMaxLevel("s1"));
    EXPECT_FALSE(Skills::CanLevelUpSkill("s1"));
    Quests::MarkLevelCompleted("c1_n1");
    EXPECT_TRUE(services.IsSkillUnlocked("s4"));
}

TEST_F(SkillsTest, WildCardDropsOfferCardsOnlyOfUnlockedSkillsBelowTheirMaximumLevel)
{
    // The drop tables ask the stored progress once it exists.
    P();
    Settle();
    // The generated cards are added to the used items as droppable, so the wildcard row below has
    // candidates for each of the seven skills.
    for (int i = 1; i <= 7; ++i)
    {
        Data::Configuration::Items::ItemRef entry;
        entry.item =
            Kelvo::ResourceManager::Load<Data::Item>("card_s" + std::to_string(i), Kelvo::ResourceType::Item);
        entry.droppable = true;
        Config()->items.usedItemRefs.push_back(entry);
    }
    Data::DropEntity table;
    Data::DropEntity::ChanceItem row;
    row.mode = Data::DropMode::WildCard;
    row.itemType = Data::ItemType::SkillMaterial;
    row.dropChance = 1;
    table.items.push_back(row);
    // s1 is raised to its maximum and s4 to s7 stay locked, which leaves s2 and s3 as the cards
    // that may drop.
    GiveCards("s1", 4);
    ASSERT_TRUE(Skills::LevelUpSkill("s1"));
    ASSERT_TRUE(Skills::LevelUpSkill("s1"));

    std::set<std::string> dropped;
    // The fixed seed makes the 200 draws repeatable. The source is shared, so it is reset after
    // the loop to keep the seed out of later tests.
    Engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i)
        if (auto item = table.Evaluate(*Config(), 0, 0, 1)) dropped.insert(item->ItemID());
    Engine::Random::ResetSource();
    EXPECT_EQ(dropped, (std::set<std::string>{"card_s2", "card_s3"}));
}
