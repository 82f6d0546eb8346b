#pragma once
// A chapter of the campaign: its world-map object and icon, and one questline
// per difficulty, each an ordered list of quest levels. Also the text forms of
// chapter and quest ids, which progress, unlocks and analytics store as keys:
// their forms never change.
//
// Quest ids hold each index + 1 in two digits at fixed places ("C03D02L11");
// ChapterQuestID writes three digits from 100 on, which GetIndexesFromQuestID
// cannot read back. So the campaign holds at most 99 chapters, 99 levels per
// questline (and three difficulties).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/RecordRef.h"
#include "config/enums/ProgressDifficulty.h"
#include "config/levels/LevelRef.h"
#include "foundation/json/Record.h"

namespace Data
{

class DropEntity;

class Chapter : public Asset
{
  public:
    static constexpr const char* zero = "0";
    static constexpr const char* formatChapter = "chapter_{0}";
    static constexpr const char* formatQuest = "C{0}D{1}L{2}";
    static constexpr const char* QuestlineNotFoundText = "Chapter.GetQuestlineByDifficutly({0}) NOT found!";
    // The most chapters (and levels per questline) a quest id can carry.
    static constexpr int32_t MaxQuestIDIndex = 99;

    class Questline
    {
      public:
        class QuestLevel
        {
          public:
            // The level id used by progress and analytics.
            std::string id;
            // Localisation key; the battle shows it as the level title.
            std::string title;
            LevelRef level;
            // The battle scene, loaded additively by the battle flow.
            Kelvo::AssetSystem::SceneRef scene;
            // Reward of the first victory.
            RecordRef<DropEntity> rewardFirstWin;

            std::string Title() const;

            KELVO_RECORD(QuestLevel, KELVO_FIELD(id), KELVO_FIELD(title), KELVO_FIELD(level),
                         KELVO_FIELD(scene), KELVO_FIELD(rewardFirstWin))
        };

        Ravik::ProgressDifficulty difficulty = Ravik::ProgressDifficulty::Normal;
        std::vector<QuestLevel> quests;

        KELVO_RECORD(Questline, KELVO_FIELD(difficulty), KELVO_FIELD(quests))
    };

    // Localisation key.
    std::string title;
    // The chapter's world-map object.
    Kelvo::AssetSystem::TemplateObjectRef graphic;
    Kelvo::AssetSystem::SpriteRef iconSprite;
    std::vector<Questline> questlines;

    std::string Title() const;
    const Kelvo::AssetSystem::SpriteRef& Icon() const { return iconSprite; }

    // "chapter_{0}" with n = index + 1, a leading zero up to 8 (not 9):
    // chapter_01 .. chapter_08, chapter_9, chapter_10.
    static std::string ChapterID(int32_t index);
    // "C{0}D{1}L{2}" with each index + 1, a leading zero up to 9.
    static std::string ChapterQuestID(int32_t chapterIndex, int32_t difficultyIndex, int32_t levelIndex);
    // Sets all three to -1, then reads the two characters at positions 1, 4
    // and 7 as numbers and stores each minus 1 in turn; false at the first
    // that does not read (the earlier ones stay stored).
    static bool GetIndexesFromQuestID(std::string_view id, int32_t& chapterIndex, int32_t& difficulty,
                                      int32_t& levelIndex);

    // The first questline of that difficulty; none, after an error, when there is none.
    const Questline* GetQuestlineByDifficutly(Ravik::ProgressDifficulty difficulty) const;

    KELVO_RECORD_DERIVED(Chapter, Asset, KELVO_FIELD(title), KELVO_FIELD(graphic), KELVO_FIELD(iconSprite),
                         KELVO_FIELD(questlines))
};

} // namespace Data
