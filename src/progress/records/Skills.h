#pragma once
// The skills record of the save document (key "skills"): the level of every
// player skill of the configuration and the decks, each a fixed number of
// numbered slots holding skill ids (the empty text for a free slot). The
// shapes come from the balance (skillDecksCount decks of skillDeckSize slots;
// skillsMaxLevel caps the levels); the refresh keeps the record in step with
// them and with the configuration's skills.
//
// Whether a skill may be used is the unlocks record's answer. While the player
// has no more unlocked skills than a deck holds, AutoFillDecks forces every
// deck to the first configuration skills; after that the decks are the
// player's. A level-up costs gold and the skill's own cards (SkillMaterial
// items): both are checked before anything is taken, and a refused card
// removal takes nothing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/Configuration.h"
#include "foundation/json/Dictionary.h"
#include "foundation/json/Record.h"
#include "progress/records/DocumentLink.h"

namespace Ravik::ProgressRecords
{

class Skills
{
  public:
    static constexpr const char* AlreadyInDeckText = "Skill with id[{0}] already in the deck!";

    class Skill
    {
      public:
        int32_t level = 1;

        KELVO_RECORD(Skill, KELVO_FIELD(level, NonNegative()))
    };

    using Deck = Kelvo::JSON::Dictionary<int32_t, std::string>;

    // --- Static facade on the current document (changes save) -------------
    static int32_t SkillCount();
    // Configuration skills the unlocks record reports as not locked.
    static int32_t SkillsUnlocked();
    static bool HasUpgradeableSkills();
    static bool IsSkillUnlocked(std::string_view skillId);
    // The configuration skill with that id, or null.
    static const Data::Configuration::Skills::Skill* GetSkillById(std::string_view skillId);
    static int32_t GetSkillLevel(std::string_view skillId);
    static bool IsMaxLevel(std::string_view skillId);
    // The inventory count of the skill's cards.
    static int32_t GetSkillMaterialCount(std::string_view skillId);
    static bool CanLevelUpSkill(std::string_view skillId);
    // Takes the cards and the gold, raises the level and saves; false changes nothing.
    static bool LevelUpSkill(std::string_view skillId);
    static int32_t DeckIndex();
    static bool IsDeckBattleReady();
    // Saves when something changed.
    static void AutoFillDecks();
    static int32_t GetSlotsBusyInDeck(int32_t deckIndex);
    static int32_t GetSkillIndexInDeck(int32_t deckIndex, std::string_view skillId);
    static int32_t GetFirstFreeSlotInDeck(int32_t deckIndex);
    static std::string GetSkillIdInDeckSlot(int32_t deckIndex, int32_t slot);
    // Refuses (false) a skill already in another slot, after its error; the
    // empty id frees the slot. Saves on success.
    static bool SetSkillIdInDeckSlot(int32_t deckIndex, int32_t slot, std::string_view skillId);
    static bool IsSkillInDeck(std::string_view skillId, int32_t deckIndex);
    // The configuration skill ids the deck does not hold, in configuration order.
    static void GetSkillIdsNotInDeckSorted(int32_t deckIndex, std::vector<std::string>& list);

    // --- Instance operations (none saves) ---------------------------------
    int32_t skillsUnlocked() const;
    int32_t getSkillLevel(std::string_view skillId) const;
    bool isMaxLevel(std::string_view skillId) const;
    // Level-up without spending (spend false) or with it.
    bool levelUpSkill(std::string_view skillId, bool spend);
    bool isDeckBattleReady() const;
    bool autoFillDecks();
    int32_t getSlotsBusyInDeck(int32_t deckIndex) const;
    int32_t getSkillIndexInDeck(int32_t deckIndex, std::string_view skillId) const;
    int32_t getFirstFreeSlotInDeck(int32_t deckIndex) const;
    std::string getSkillIdInDeckSlot(int32_t deckIndex, int32_t slot) const;
    bool setSkillIdInDeckSlot(int32_t deckIndex, int32_t slot, std::string_view skillId);
    bool isSkillInDeck(std::string_view skillId, int32_t deckIndex) const;
    int32_t deckIndexInUse() const { return deckIndex; }
    const Kelvo::JSON::Dictionary<int32_t, Deck>& Decks() const { return decks; }
    // The power of the current deck's skills at their levels.
    int32_t SkillsPower() const;
    // One entry per configuration skill, the decks shaped by the balance.
    bool refresh();

    DocumentLink link;

  private:
    static Skills& Current();
    const Deck* DeckAt(int32_t index) const;

    int32_t deckIndex = 0;
    Kelvo::JSON::Dictionary<std::string, Skill> skills;
    Kelvo::JSON::Dictionary<int32_t, Deck> decks;
    bool deckFillOneShot = false;

    KELVO_RECORD(Skills, KELVO_FIELD(deckIndex, Private, KeyName()), KELVO_FIELD(skills, Private, KeyName()),
                 KELVO_FIELD(decks, Private, KeyName()), KELVO_FIELD(deckFillOneShot, Private, KeyName()))
};

} // namespace Ravik::ProgressRecords
