#pragma once
// The root of the read-only game data: eight sections (general, items, towers,
// quests, skills, talents, control, unlocks) whose members reference every other
// content record, and the lookups the rest of the program uses to find skills
// and unlock rules. Sub-records are direct references, shared with the records
// that also hold them. Nothing writes content at run time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/Balance.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/Monster.h"
#include "config/Tower.h"
#include "config/RecordRef.h"
#include "config/battle/Effect.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillCard.h"
#include "config/battle/SkillSet.h"
#include "config/battle/Talent.h"
#include "config/AFKChestSettings.h"
#include "config/AchievementsConfiguration.h"
#include "config/BattlePassMaster.h"
#include "config/DailyRewardsConfiguration.h"
#include "config/DailyTasksConfiguration.h"
#include "config/LootboxConfiguration.h"
#include "config/ShopConfiguration.h"
#include "config/levels/Chapter.h"
#include "config/levels/StaticConfiguration.h"
#include "config/enums/EnumText.h"
#include "config/enums/ItemType.h"
#include "config/enums/ProgressDifficulty.h"
#include "config/enums/UnlockSourceType.h"
#include "config/enums/UnlockTargetType.h"
#include "foundation/json/Record.h"
#include "foundation/json/RoundedCurve.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Ravik
{
class StaticConfiguration;
class ShopConfiguration;
class DailyRewardsConfiguration;
class LootboxConfiguration;
class AFKChestSettings;
class DailyTasksConfiguration;
class AchievementsConfiguration;
class BattlePassMaster;
} // namespace Ravik

namespace Data
{

class Monster;
class Tower;
class Item;
class DropEntity;
class Chapter;
class SkillSet;
class Skill;
class SkillCard;
class Talent;
class Effect;
enum class PropertyType : int32_t;

class Configuration : public Asset
{
public:
    static constexpr const char* CardBanPointIDFormat = "card_ban_point_{0}";
    static constexpr const char* SkillIdNotFoundText = "Configuration.Skills.FindSkillIdBySkill() skill NOT found!";

    class General
    {
    public:
        int32_t gold = 0;
        int32_t gems = 0;
        RecordRef<Data::Balance> balance;
        // The player's battle unit definition.
        RecordRef<Monster> player;
        // The tower selected for a new player.
        RecordRef<Tower> defaultTower;
        std::shared_ptr<Ravik::StaticConfiguration> staticConfiguration;
        std::shared_ptr<Ravik::ShopConfiguration> shopConfiguration;
        std::shared_ptr<Ravik::DailyRewardsConfiguration> dailyRewardsConfiguration;
        std::shared_ptr<Ravik::LootboxConfiguration> lootboxConfiguration;
        std::shared_ptr<Ravik::AFKChestSettings> afkChestSettings;
        std::shared_ptr<Ravik::DailyTasksConfiguration> dailyTasksConfiguration;
        std::shared_ptr<Ravik::AchievementsConfiguration> achievementsConfiguration;
        // The drop table of a timed loot box when the caller names none.
        RecordRef<DropEntity> timedChestDropEntity;
        std::shared_ptr<Ravik::BattlePassMaster> battlePassMaster;
        Kelvo::AssetSystem::SceneRef sceneTutorialBattle;
        std::vector<Kelvo::AssetSystem::AudioClipRef> music;
        // Colours of the difference an effect description shows after a value
        // whose next-level value differs: above 0, and otherwise.
        Engine::Color effectFutureValueColorPositive;
        Engine::Color effectFutureValueColorNegative;
        // Multiplies a monster's radius for path finding.
        float monsterNavigationRadiusAmplifier = 1;
        // Multiplies monster skin scale.
        float monsterScaleAmplifier = 1;
        // Seconds added to the length of every level.
        float levelTimeAddition = 10;
        // Count multiplier of rewards doubled by an ad: ceiling(count x multiplier).
        float battleRewardsAdsMultiplier = 2;
        // Time scales of the battle clock: its default maximum and its raised maximum.
        float timeScaleNormal = 1.2f;
        float timeScaleMax = 2;

        // Members of record types not yet declared for the mapping are listed
        // here, in their place, once they are.
        KELVO_RECORD(General, KELVO_FIELD(gold), KELVO_FIELD(gems), KELVO_FIELD(balance), KELVO_FIELD(player),
                     KELVO_FIELD(defaultTower), KELVO_FIELD(staticConfiguration), KELVO_FIELD(shopConfiguration),
                     KELVO_FIELD(dailyRewardsConfiguration), KELVO_FIELD(lootboxConfiguration),
                     KELVO_FIELD(afkChestSettings), KELVO_FIELD(dailyTasksConfiguration),
                     KELVO_FIELD(achievementsConfiguration), KELVO_FIELD(timedChestDropEntity), KELVO_FIELD(battlePassMaster), KELVO_FIELD(sceneTutorialBattle), KELVO_FIELD(music), KELVO_FIELD(effectFutureValueColorPositive),
                     KELVO_FIELD(effectFutureValueColorNegative), KELVO_FIELD(monsterNavigationRadiusAmplifier),
                     KELVO_FIELD(monsterScaleAmplifier), KELVO_FIELD(levelTimeAddition),
                     KELVO_FIELD(battleRewardsAdsMultiplier), KELVO_FIELD(timeScaleNormal), KELVO_FIELD(timeScaleMax))
    };

    class Items
    {
    public:
        class ItemRef
        {
        public:
            RecordRef<Data::Item> item;
            // Only droppable entries feed wild-card drops.
            bool droppable = false;

            KELVO_RECORD(ItemRef, KELVO_FIELD(item), KELVO_FIELD(droppable))
        };

        std::vector<ItemRef> usedItemRefs;
        // Rolled once each to give a new player the first items.
        std::vector<RecordRef<DropEntity>> initialItemsSources;

        KELVO_RECORD(Items, KELVO_FIELD(usedItemRefs), KELVO_FIELD(initialItemsSources))
    };

    class Towers
    {
    public:
        enum class TowerAvailability : int32_t
        {
            Available = 0,
            Purchaseable = 1,
        };

        class Tower
        {
        public:
            std::string id;
            RecordRef<Data::Tower> tower;
            TowerAvailability availability = TowerAvailability::Available;
            // Item type of the tower's token item.
            ItemType token = ItemType::Any;

            const std::shared_ptr<Data::Tower>& TowerAsset() const { return tower.Get(); }

            KELVO_RECORD(Tower, KELVO_FIELD(id), KELVO_FIELD(tower), KELVO_FIELD(availability), KELVO_FIELD(token))
        };

        std::vector<Tower> towers;

        static constexpr const char* TowerByTokenNotFoundText =
            "Configuration.Towers.GetTowerIdByItemToken({0}) NOT found!";
        // The id of the tower record of the first entry whose token is that item
        // type; empty, after an error, when none is.
        std::string GetTowerIdByItemToken(ItemType itype) const;

        KELVO_RECORD(Towers, KELVO_FIELD(towers))
    };

    class Quests
    {
    public:
        // A monster stat amplifier of a difficulty over the level.
        class LevelAmplifierItem
        {
        public:
            PropertyType property{};
            Kelvo::RoundedCurve curve;

            KELVO_RECORD(LevelAmplifierItem, KELVO_FIELD(property), KELVO_FIELD(curve))
        };

        class DifficultyAmplifierItem
        {
        public:
            Ravik::ProgressDifficulty difficulty = Ravik::ProgressDifficulty::Normal;
            std::vector<LevelAmplifierItem> amplifiers;

            KELVO_RECORD(DifficultyAmplifierItem, KELVO_FIELD(difficulty), KELVO_FIELD(amplifiers))
        };

        using QuestLevel = Chapter::Questline::QuestLevel;

        static constexpr const char* GetIDByLevelIDNotFoundText = "Configuration.Quests.GetIDByLevelID({0}) NOT found!";
        static constexpr const char* FindLevelByIDNotFoundText = "Configuration.Quests.FindLevelByID({0}) NOT found!";
        static constexpr const char* ChapterNotSetText = "Chapter {0} is NOT set! Do in Configuration!";
        static constexpr const char* DifficultyIndexNotFoundText =
            "Configuration.Quests.GetDifficultyIndexForQuest({0}, {1}) NOT found!";
        static constexpr const char* QuestByDifficultyIndexNotFoundText =
            "Configuration.Quests.GetQuestByDifficultyIndex({0}, {1}) NOT found!";
        static constexpr const char* DifficultyForQuestNotFoundText =
            "Configuration.Quests.GetProgressDifficultyForQuest({0}) level NOT found in questline!";

        // The campaign, in order; a slot may hold no chapter.
        std::vector<RecordRef<Chapter>> questline;
        std::vector<DifficultyAmplifierItem> difficultyAmplifiers;

        // Running indexes within a difficulty count the quest levels of every
        // questline of that difficulty: chapters in order, questlines in their
        // order inside the chapter, levels in order, from 0.

        // Quest levels over all chapters and questlines.
        int32_t QuestCount() const;
        // The quest id ("C01D01L01") of the level with that id; none, after an error.
        std::optional<std::string> GetIDByLevelID(std::string_view lid) const;
        // The quest level with that id, its chapter index and its questline's
        // difficulty; none, after an error, with the outputs as last set.
        const QuestLevel* FindLevelByID(std::string_view lid, int32_t& chapterIndex,
                                        Ravik::ProgressDifficulty& difficulty) const;
        int32_t GetDifficultyQuestCount(Ravik::ProgressDifficulty difficulty) const;
        // The quest level at that running index with its chapter index and its
        // index in its questline; none with -1 and -1 (no message).
        const QuestLevel* GetDifficultyQuestAtIndex(Ravik::ProgressDifficulty difficulty, int32_t index,
                                                    int32_t& chapterIndex, int32_t& levelIndex) const;
        // The running index of the level with that id; -1 after an error.
        int32_t GetDifficultyIndexForQuest(Ravik::ProgressDifficulty difficulty, std::string_view lid) const;
        // The quest level at that running index and its chapter; none and
        // none, after an error.
        const QuestLevel* GetQuestByDifficultyIndex(Ravik::ProgressDifficulty difficulty, int32_t difficultyIndex,
                                                    std::shared_ptr<Chapter>& chapter) const;
        // The difficulty of the first questline holding that very quest level;
        // Normal after an error.
        Ravik::ProgressDifficulty GetProgressDifficultyForQuest(const QuestLevel& level) const;
        // The difficulty and running index of the quest level whose level
        // reference resolves to that level (the last holder's difficulty when
        // several hold it); false with Normal and 0 after an error.
        bool TryGetProgressDifficultyForQuest(const Level& level, Ravik::ProgressDifficulty& diff,
                                              int32_t& indexInDifficulty) const;

        KELVO_RECORD(Quests, KELVO_FIELD(questline), KELVO_FIELD(difficultyAmplifiers))
    };

    class Skills
    {
    public:
        // A catalogue entry of a skill with its card.
        class Skill
        {
        public:
            Skill();

            std::string id;
            std::string analyticsId;
            // Localisation keys.
            std::string title;
            std::string description;
            Kelvo::AssetSystem::SpriteRef iconSprite;
            RecordRef<Data::Skill> skill;
            RecordRef<SkillCard> skillCard;

            // The localised texts of title and description.
            std::string Title() const;
            std::string Description() const;
            // The sprite of iconSprite, loaded on first access.
            std::shared_ptr<Kelvo::AssetSystem::Sprite> Icon() { return iconSprite.Asset(); }

            KELVO_RECORD(Skill, KELVO_FIELD(id), KELVO_FIELD(analyticsId), KELVO_FIELD(title), KELVO_FIELD(description),
                         KELVO_FIELD(iconSprite), KELVO_FIELD(skill), KELVO_FIELD(skillCard))
        };

        // The card deck.
        RecordRef<SkillSet> skillset;
        // Further decks the sample battles and their checks deal from; the
        // player never gets them.
        std::vector<RecordRef<SkillSet>> sampleSkillsets;
        int32_t startingCards = 5;
        int32_t initialBanPoints = 4;
        int32_t unlockableBanPoints = 4;
        std::vector<Skill> skills;

        // The id of the catalogue entry holding that very skill record; empty,
        // with an error, when none does.
        std::string FindSkillIdBySkill(const std::shared_ptr<Data::Skill>& skill) const;

        KELVO_RECORD(Skills, KELVO_FIELD(skillset), KELVO_FIELD(startingCards), KELVO_FIELD(initialBanPoints),
                     KELVO_FIELD(unlockableBanPoints), KELVO_FIELD(skills), KELVO_FIELD(sampleSkillsets))
    };

    class Talents
    {
    public:
        class Talent
        {
        public:
            std::string id;
            std::string analyticsId;
            RecordRef<Data::Talent> talent;

            KELVO_RECORD(Talent, KELVO_FIELD(id), KELVO_FIELD(analyticsId), KELVO_FIELD(talent))
        };

        std::vector<Talent> talents;

        KELVO_RECORD(Talents, KELVO_FIELD(talents))
    };

    class Control
    {
    public:
        enum class ItemType : int32_t
        {
            Effect = 0,
        };

        // A control bonus: an effect whose synergies grow with the player's Control stat.
        class Item
        {
        public:
            ItemType type = ItemType::Effect;
            std::string description;
            std::shared_ptr<Data::Effect> effect;
            // One curve per synergy of the effect.
            std::vector<Kelvo::RoundedCurve> curves;

            static constexpr const char* NoEffectText = "Configuration.Control.Item.GenerateAndAttach() has no effect!";
            static constexpr const char* NoCurveText =
                "Configuration.Control.Item.GenerateAndAttach() synergy[{0}] has no curve!";
            static constexpr const char* NotFloatText =
                "Configuration.Control.Item.GenerateAndAttach() synergy[{0}] value type[{1}] is not Float!";
            static constexpr const char* CurveFailedText =
                "Configuration.Control.Item.GenerateAndAttach() curve[{0}] cannot be evaluated: {1}";

            // Builds the battle effect of a copy of `effect` with the target as
            // caster and, for a level above 0, sets each synergy of the copy to
            // its curve at that level and puts the effect on the target (cast
            // id 0). The authored effect is never changed. None without an effect.
            std::shared_ptr<BattleServices::BattleEffect> GenerateAndAttach(BattleServices::BattleMonster& target,
                                                                            float level) const;

            KELVO_RECORD(Item, KELVO_FIELD(type), KELVO_FIELD(description), KELVO_FIELD(effect), KELVO_FIELD(curves))
        };

        // Localisation key.
        std::string title;
        int32_t levelMax = 5;
        std::vector<Item> items;

        KELVO_RECORD(Control, KELVO_FIELD(title), KELVO_FIELD(levelMax), KELVO_FIELD(items))
    };

    class Unlocks
    {
    public:
        class Unlock
        {
        public:
            Unlock();

            std::string id;
            UnlockSourceType sourceType = UnlockSourceType::ChapterQuestCompletion;
            // The quest id whose completion unlocks.
            std::string sourceValue;
            UnlockTargetType targetType{};
            // Id or name of what is unlocked.
            std::string targetValue;
            bool viewable = false;
            bool visitable = false;
            // Localisation keys.
            std::string titleSuper;
            std::string title;
            std::string description;
            Kelvo::AssetSystem::SpriteRef icon;
            Engine::Vector2 iconSize{320, 320};

            const std::string& ID() const { return id; }

            KELVO_RECORD(Unlock, KELVO_FIELD(id), KELVO_FIELD(sourceType), KELVO_FIELD(sourceValue),
                         KELVO_FIELD(targetType), KELVO_FIELD(targetValue), KELVO_FIELD(viewable),
                         KELVO_FIELD(visitable), KELVO_FIELD(titleSuper), KELVO_FIELD(title), KELVO_FIELD(description),
                         KELVO_FIELD(icon), KELVO_FIELD(iconSize))
        };

        std::vector<Unlock> list;

        // The ID of the first unlock whose targetValue equals; nothing otherwise.
        std::optional<std::string> FindUnlockIDByTargetValue(std::string_view targetValue) const;
        // "card_ban_point_{0}" filled with index + 1.
        static std::string GetCardBanPointID(int32_t index);

        KELVO_RECORD(Unlocks, KELVO_FIELD(list))
    };

    General general;
    Items items;
    Towers towers;
    Quests quests;
    Skills skills;
    Talents talents;
    Control control;
    Unlocks unlocks;

    const std::shared_ptr<Data::Balance>& Balance() const { return general.balance.Get(); }

    static constexpr const char* FindQuestByIDNotFoundText = "Configuration.FindQuestByID({0}) NOT found!";
    // The quest level with that id over all chapters; none, after an error.
    const Quests::QuestLevel* FindQuestByID(std::string_view id) const;

    // The catalogue entry with that id, or null (no message).
    const Skills::Skill* FindSkillByID(std::string_view id) const;

    KELVO_RECORD_DERIVED(Configuration, Asset, KELVO_FIELD(general), KELVO_FIELD(items), KELVO_FIELD(towers),
                         KELVO_FIELD(quests), KELVO_FIELD(skills), KELVO_FIELD(talents), KELVO_FIELD(control),
                         KELVO_FIELD(unlocks))
};

constexpr Ravik::EnumTable<Configuration::Towers::TowerAvailability, 2> EnumNames(
    Configuration::Towers::TowerAvailability)
{
    using E = Configuration::Towers::TowerAvailability;
    return {false, {{{E::Available, "Available"}, {E::Purchaseable, "Purchaseable"}}}};
}

inline std::string ToText(Configuration::Towers::TowerAvailability value) { return Ravik::EnumText(value); }

constexpr Ravik::EnumTable<Configuration::Control::ItemType, 1> EnumNames(Configuration::Control::ItemType)
{
    return {false, {{{Configuration::Control::ItemType::Effect, "Effect"}}}};
}

inline std::string ToText(Configuration::Control::ItemType value) { return Ravik::EnumText(value); }

} // namespace Data
