#pragma once
// A small campaign for the quest, unlock, skill and talent tests: two chapters,
// each with a Normal, a Nightmare and a Hell questline of three levels (level
// ids "c1_n1" .. "c2_h3"), loaded as content with the configuration; a
// recording analytics sink; and a fake card provider a test installs when a
// battle must be running.

#include <memory>
#include <string>
#include <vector>

#include "config/Configuration.h"
#include "foundation/json/JSON.h"
#include "foundation/services/RecordingAnalytics.h"
#include "progress/BattleCardProvider.h"
#include "progress/ProgressFixture.h"

namespace ProgressTest
{

class FakeCards : public Ravik::BattleCardProvider
{
  public:
    explicit FakeCards(int32_t cards) : cards(cards) {}
    int32_t CardsAvailable() const override { return cards; }
    int32_t cards;
};

struct CampaignFixture : ProgressFixture
{
    std::shared_ptr<RavikTest::RecordingAnalytics> analytics =
        std::make_shared<RavikTest::RecordingAnalytics>();
    // JSON of the configuration's unlock rules, skills and talents, and of the
    // balance members the tests need (set before SetUp).
    std::string unlockRules;
    std::string skills;
    std::string talents;

    static std::string LevelId(int chapter, char line, int level)
    {
        return "c" + std::to_string(chapter) + "_" + line + std::to_string(level);
    }
    static std::string ChapterJSON(int chapter)
    {
        std::string lines;
        const char names[] = {'n', 'm', 'h'};
        for (int d = 0; d < 3; ++d)
        {
            std::string quests;
            for (int l = 1; l <= 3; ++l)
                quests +=
                    std::string(l > 1 ? "," : "") + R"({"id":")" + LevelId(chapter, names[d], l) + R"("})";
            lines += std::string(d > 0 ? "," : "") + R"({"difficulty":)" + std::to_string(d) +
                     R"(,"quests":[)" + quests + "]}";
        }
        return R"({"id":"chapter)" + std::to_string(chapter) + R"(","questlines":[)" + lines + "]}";
    }
    static std::string Rule(const std::string& id, const std::string& source, int targetType,
                            const std::string& target, bool viewable = false)
    {
        return R"({"id":")" + id + R"(","sourceType":0,"sourceValue":")" + source + R"(","targetType":)" +
               std::to_string(targetType) + R"(,"targetValue":")" + target + R"(","viewable":)" +
               (viewable ? "true" : "false") + "}";
    }

    void SetUp() override
    {
        for (int c = 1; c <= 2; ++c)
            extraAssets.push_back({"Maelon/Data/Chapters/chapter" + std::to_string(c) + ".json",
                                   ChapterJSON(c),
                                   {},
                                   "ch-" + std::to_string(c)});
        configurationExtra += R"(,"quests":{"questline":[)" + Ref("ch-1") + "," + Ref("ch-2") +
                              R"(]},"unlocks":{"list":[)" + unlockRules + "]}";
        if (!skills.empty()) configurationExtra += R"(,"skills":{"skills":[)" + skills + "]}";
        if (!talents.empty()) configurationExtra += R"(,"talents":{"talents":[)" + talents + "]}";
        ProgressFixture::SetUp();
        Ravik::Analytics::SetSink(analytics);
    }
    void TearDown() override
    {
        Ravik::BattleCardProvider::SetInstance(nullptr);
        Ravik::Analytics::SetSink(nullptr);
        ProgressFixture::TearDown();
    }

    static std::shared_ptr<Data::Configuration> Config() { return Ravik::RootSettings::Configuration(); }
    static Data::Chapter& ChapterAt(int index) { return *Config()->quests.questline[size_t(index)].Get(); }
    // Appends a rule to the loaded configuration (as a content update would).
    static void AddRule(const std::string& id, const std::string& source, Data::UnlockTargetType type,
                        const std::string& target, bool viewable = false)
    {
        Data::Configuration::Unlocks::Unlock rule;
        rule.id = id;
        rule.sourceValue = source;
        rule.targetType = type;
        rule.targetValue = target;
        rule.viewable = viewable;
        Config()->unlocks.list.push_back(rule);
    }
    // The stored document after the saves have ended.
    Kelvo::JSON::JSONNodePtr Stored()
    {
        Settle();
        return Kelvo::JSON::JSONNode::Parse(Ravik::Progress::GetRaw());
    }
};

} // namespace ProgressTest
