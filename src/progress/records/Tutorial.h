#pragma once
// The tutorial record of the save document (key "tutorial"): which tutorial
// steps the player has finished, keyed by the step's number. A step without an
// entry reads as not finished; clearing a step stores an explicit false.

#include <cstdint>
#include <string>

#include "config/enums/EnumText.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"

namespace Ravik
{

// The numbers are stored: never change them.
enum class TutorialStep : int32_t
{
    BattleTutorial = 0,
    HPDamageTutorial = 1,
    UnlockedProgressRewardsNormal = 10,
    UnlockedProgressRewardsNormalClaim = 11,
    UnlockedEquipment = 20,
    UnlockedEquipmentItemSelect = 21,
    UnlockedEquipmentItemEquip = 22,
    PlayHint = 25,
    UnlockedTalents = 30,
    UnlockedTalentsBuyPoint = 31,
    UnlockedTalentsSpendPoint = 32,
    UnlockedSkills = 40,
    UnlockedSkillsLevelUp = 41,
    UnlockedSkillsEquip = 42,
    LevelMutationInfo = 50,
};

constexpr EnumTable<TutorialStep, 15> EnumNames(TutorialStep)
{
    using E = TutorialStep;
    return {false,
            {{{E::BattleTutorial, "BattleTutorial"},
              {E::HPDamageTutorial, "HPDamageTutorial"},
              {E::UnlockedProgressRewardsNormal, "UnlockedProgressRewardsNormal"},
              {E::UnlockedProgressRewardsNormalClaim, "UnlockedProgressRewardsNormalClaim"},
              {E::UnlockedEquipment, "UnlockedEquipment"},
              {E::UnlockedEquipmentItemSelect, "UnlockedEquipmentItemSelect"},
              {E::UnlockedEquipmentItemEquip, "UnlockedEquipmentItemEquip"},
              {E::PlayHint, "PlayHint"},
              {E::UnlockedTalents, "UnlockedTalents"},
              {E::UnlockedTalentsBuyPoint, "UnlockedTalentsBuyPoint"},
              {E::UnlockedTalentsSpendPoint, "UnlockedTalentsSpendPoint"},
              {E::UnlockedSkills, "UnlockedSkills"},
              {E::UnlockedSkillsLevelUp, "UnlockedSkillsLevelUp"},
              {E::UnlockedSkillsEquip, "UnlockedSkillsEquip"},
              {E::LevelMutationInfo, "LevelMutationInfo"}}}};
}

inline std::string ToText(TutorialStep value)
{
    return EnumText(value);
}

namespace ProgressRecords
{

class Tutorial
{
  public:
    // Static facade on the current document.
    static bool IsFinished(TutorialStep step);
    // Marks true; saves when it changed.
    static void SetFinished(TutorialStep step);
    // Marks false (an explicit entry); saves when it changed.
    static void Clear(TutorialStep step);
    // Removes every entry and saves.
    static void Clear();

    bool isFinished(TutorialStep step) const;
    // True when the entry was added or its value changed.
    bool setFinished(TutorialStep step, bool value);
    void clear() { finishedItems.clear(); }

  private:
    static Tutorial& Current();

    Kelvo::JSON::Dictionary<TutorialStep, bool> finishedItems;

    KELVO_RECORD(Tutorial, KELVO_FIELD(finishedItems, Private, KeyName()))
};

} // namespace ProgressRecords
} // namespace Ravik
