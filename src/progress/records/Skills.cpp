/*
 * Keeps skill levels and deck layouts and answers questions about them against the current
 * configuration. The lower-case instance methods change the record without saving; the static ones
 * work on the current document's record, and those that change it save afterwards. refresh shapes
 * both dictionaries to the configuration: a level record per skill, and decks whose slots hold a
 * skill id, or an empty id when free. Levelling and placing need a record or deck that already
 * exists, so refresh has to come before them; autoFillDecks calls it itself before filling.
 */
#include "progress/records/Skills.h"

#include <algorithm>

#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "progress/Progress.h"

namespace Ravik::ProgressRecords
{

namespace
{

std::shared_ptr<Data::Configuration> Config()
{
    return RootSettings::Configuration();
}

// The content skill of a configuration skill id; null when there is none.
const Data::Skill* ContentSkill(std::string_view skillId)
{
    const auto configuration = Config();
    const auto* entry = configuration ? configuration->FindSkillByID(skillId) : nullptr;
    return entry ? entry->skill.Get().get() : nullptr;
}

// 0 without a configuration or balance, which leaves a deck no valid slot.
int32_t DeckSize()
{
    const auto configuration = Config();
    const auto& balance = configuration ? configuration->Balance() : nullptr;
    return balance ? balance->skillDeckSize : 0;
}

} // namespace

const Skills::Deck* Skills::DeckAt(int32_t index) const
{
    const auto found = decks.find(index);
    return found != decks.end() ? &found->second : nullptr;
}

// Follows the unlocks of the document this record is linked to; every result other than Locked
// counts as unlocked.
int32_t Skills::skillsUnlocked() const
{
    const auto configuration = Config();
    if (!configuration) return 0;
    Unlocks& unlocks = link.Document().unlocks();
    int32_t count = 0;
    for (const auto& skill : configuration->skills.skills)
        count +=
            unlocks.isUnlocked(Data::UnlockTargetType::Skill, skill.id) != Data::UnlockResult::Locked ? 1 : 0;
    return count;
}

// A skill without a record reads as level 0, and the record is not created.
int32_t Skills::getSkillLevel(std::string_view skillId) const
{
    const auto found = skills.find(std::string(skillId));
    return found != skills.end() ? found->second.level : 0;
}

// False without a balance, as no maximum is known then.
bool Skills::isMaxLevel(std::string_view skillId) const
{
    const auto configuration = Config();
    const auto& balance = configuration ? configuration->Balance() : nullptr;
    return balance && getSkillLevel(skillId) >= balance->skillsMaxLevel;
}

// With spend false this is a dry run of the checks, used by CanLevelUpSkill and
// HasUpgradeableSkills; with spend true it also takes the cards and gold and raises the level.
// Saving is left to the caller.
bool Skills::levelUpSkill(std::string_view skillId, bool spend)
{
    const auto configuration = Config();
    const auto& balance = configuration ? configuration->Balance() : nullptr;
    const auto entry = skills.find(std::string(skillId));
    const Data::Skill* content = ContentSkill(skillId);
    if (!balance || entry == skills.end() || !content) return false;
    const int32_t level = entry->second.level;
    if (level >= balance->skillsMaxLevel) return false;
    int32_t goldCost = 0;
    int32_t cardCost = 0;
    // The cost is looked up by the current level, so going from 3 to 4 uses the cost for 3. A gold
    // or card cost of 0 or less refuses the upgrade below instead of making it free.
    balance->GetSkillLevelUpgradeCost(level, goldCost, cardCost);
    Progress& document = link.Document();
    const int32_t cardsHeld = document.SkillCardCount(*content);
    if (goldCost <= 0 || document.general()._Gold() < goldCost || cardCost <= 0 || cardsHeld < cardCost)
        return false;
    if (!spend) return true;
    // The cards go first: a refused removal takes nothing. The gold was
    // checked above, so taking it cannot be refused.
    if (!document.RemoveSkillCards(*content, cardCost)) return false;
    if (!document.general()._AddGold(-goldCost)) return false;
    skills.at(std::string(skillId)).level = level + 1;
    return true;
}

// The deck must be as full as the unlocked skills allow: with 5 slots and 8 unlocked skills all 5
// must be taken, with 3 unlocked skills 3 are enough.
bool Skills::isDeckBattleReady() const
{
    const int32_t unlocked = skillsUnlocked();
    const int32_t busy = getSlotsBusyInDeck(deckIndex);
    const int32_t size = DeckSize();
    return size < unlocked ? busy == size : busy >= unlocked;
}

bool Skills::autoFillDecks()
{
    const auto configuration = Config();
    if (!configuration) return false;
    const int32_t size = DeckSize();
    // After the first fill, decks are left alone once more skills are unlocked than a deck holds.
    // Up to that point each call puts the configuration's order back over other placements.
    if (skillsUnlocked() > size && deckFillOneShot) return false;
    // Has to come before the fill: the loop below writes only to decks that exist, and the count
    // depends on the level records added here.
    bool changed = refresh();
    if (!deckFillOneShot)
    {
        deckFillOneShot = true;
        changed = true;
    }
    const auto& list = configuration->skills.skills;
    // The size is raised to at least 0 before the cast, because a negative value would become a
    // huge size_t. The minimum also keeps list[k] in range.
    const size_t count = std::min({skills.size(), size_t(std::max(size, 0)), list.size()});
    // Slot k takes the configuration's skill k in every deck: with 5 slots and 8 skills, each deck
    // gets the first five.
    for (size_t k = 0; k < count; ++k)
        for (auto& [index, deck] : decks)
        {
            std::string& slot = deck.try_emplace(int32_t(k)).first->second;
            if (slot != list[k].id)
            {
                slot = list[k].id;
                changed = true;
            }
        }
    return changed;
}

int32_t Skills::getSlotsBusyInDeck(int32_t index) const
{
    const Deck* deck = DeckAt(index);
    if (!deck) return 0;
    return int32_t(
        std::count_if(deck->begin(), deck->end(), [](const auto& slot) { return !slot.second.empty(); }));
}

int32_t Skills::getSkillIndexInDeck(int32_t index, std::string_view skillId) const
{
    if (const Deck* deck = DeckAt(index))
        for (const auto& [slot, id] : *deck)
            if (id == skillId) return slot;
    return -1;
}

// A slot missing from the dictionary counts as free, just like one with an empty id. The search
// ends at the configured deck size, so a full deck gives -1, as does an unknown one.
int32_t Skills::getFirstFreeSlotInDeck(int32_t index) const
{
    const Deck* deck = DeckAt(index);
    if (!deck) return -1;
    for (int32_t slot = 0; slot < DeckSize(); ++slot)
        if (const auto found = deck->find(slot); found == deck->end() || found->second.empty()) return slot;
    return -1;
}

std::string Skills::getSkillIdInDeckSlot(int32_t index, int32_t slot) const
{
    const Deck* deck = DeckAt(index);
    if (!deck) return {};
    const auto found = deck->find(slot);
    return found != deck->end() ? found->second : std::string();
}

bool Skills::isSkillInDeck(std::string_view skillId, int32_t index) const
{
    return getSkillIndexInDeck(index, skillId) >= 0;
}

// True only when the slot's skill id changed, which is what makes the static counterpart save. An
// empty id frees the slot.
bool Skills::setSkillIdInDeckSlot(int32_t index, int32_t slot, std::string_view skillId)
{
    const auto found = decks.find(index);
    // Only the slots of the deck's shape exist.
    if (found == decks.end() || slot < 0 || slot >= DeckSize()) return false;
    Deck& deck = found->second;
    std::string& current = deck.try_emplace(slot).first->second;
    if (current == skillId) return false;
    // An empty id skips this test, because it would match any other free slot and clearing would
    // be refused. A skill held by another slot of this deck must be freed there first; the same
    // skill in a different deck is no conflict.
    if (!skillId.empty() && isSkillInDeck(skillId, index))
    {
        Engine::Log::Error(Engine::Format(AlreadyInDeckText, skillId));
        return false;
    }
    deck.at(slot) = std::string(skillId);
    return true;
}

int32_t Skills::SkillsPower() const
{
    const auto configuration = Config();
    const auto& balance = configuration ? configuration->Balance() : nullptr;
    const Deck* deck = DeckAt(deckIndex);
    if (!balance || !deck) return 0;
    int32_t power = 0;
    // Each value is cut to an integer before it is added: two skills worth 10.7 each give 20, not
    // 21. Free slots and ids without a level record add nothing.
    for (const auto& [slot, id] : *deck)
        if (!id.empty())
            if (const auto found = skills.find(id); found != skills.end())
                power += int32_t(balance->playerPowerSkillLevel.Evaluate(float(found->second.level)));
    return power;
}

// Existing levels and the placements within the configured shape stay as they are. Level records
// of skills the configuration does not list are kept, while decks and slots past the configured
// counts are dropped.
bool Skills::refresh()
{
    const auto configuration = Config();
    if (!configuration) return false;
    bool changed = false;
    // The |= evaluates its right side even when changed is already true, so no record is skipped;
    // a short-circuiting || would stop adding after the first.
    for (const auto& skill : configuration->skills.skills)
        changed |= skills.try_emplace(skill.id).second;
    const auto& balance = configuration->Balance();
    if (!balance) return changed;
    const int32_t count = balance->skillDecksCount;
    const int32_t size = balance->skillDeckSize;
    for (int32_t d = 0; d < count; ++d)
    {
        auto [entry, added] = decks.try_emplace(d);
        changed |= added;
        Deck& deck = entry->second;
        for (int32_t slot = 0; slot < size; ++slot)
            changed |= deck.try_emplace(slot).second;
        // Surplus slots are collected first, so that nothing is erased from the deck while it is
        // being iterated. When the size drops from 6 to 5, slot 5 goes together with its skill id.
        std::vector<int32_t> extra;
        for (const auto& [slot, id] : deck)
            if (slot >= size) extra.push_back(slot);
        for (int32_t slot : extra)
            deck.erase(slot);
        changed |= !extra.empty();
    }
    std::vector<int32_t> extra;
    for (const auto& [index, deck] : decks)
        if (index >= count) extra.push_back(index);
    for (int32_t index : extra)
        decks.erase(index);
    return changed || !extra.empty();
}

// ---- Static facade -----------------------------------------------------------------

Skills& Skills::Current()
{
    return Progress::instance().skills();
}

int32_t Skills::SkillCount()
{
    return int32_t(Current().skills.size());
}

int32_t Skills::SkillsUnlocked()
{
    return Current().skillsUnlocked();
}

bool Skills::HasUpgradeableSkills()
{
    const auto configuration = Config();
    if (!configuration) return false;
    Skills& record = Current();
    // The unlock is tested here because levelUpSkill looks only at the level, the cost and what is
    // held. The first match ends the search, and nothing is spent.
    for (const auto& skill : configuration->skills.skills)
        if (IsSkillUnlocked(skill.id) && record.levelUpSkill(skill.id, false)) return true;
    return false;
}

bool Skills::IsSkillUnlocked(std::string_view skillId)
{
    return Progress::Unlocks::IsUnlocked(Data::UnlockTargetType::Skill, skillId);
}

const Data::Configuration::Skills::Skill* Skills::GetSkillById(std::string_view skillId)
{
    const auto configuration = Config();
    return configuration ? configuration->FindSkillByID(skillId) : nullptr;
}

int32_t Skills::GetSkillLevel(std::string_view skillId)
{
    return Current().getSkillLevel(skillId);
}

bool Skills::IsMaxLevel(std::string_view skillId)
{
    return Current().isMaxLevel(skillId);
}

// Also 0 for a skill id that has no content skill.
int32_t Skills::GetSkillMaterialCount(std::string_view skillId)
{
    const Data::Skill* content = ContentSkill(skillId);
    return content ? Progress::instance().SkillCardCount(*content) : 0;
}

bool Skills::CanLevelUpSkill(std::string_view skillId)
{
    return Current().levelUpSkill(skillId, false);
}

bool Skills::LevelUpSkill(std::string_view skillId)
{
    if (!Current().levelUpSkill(skillId, true)) return false;
    Progress::instance().Save();
    return true;
}

int32_t Skills::DeckIndex()
{
    return Current().deckIndex;
}

bool Skills::IsDeckBattleReady()
{
    return Current().isDeckBattleReady();
}

void Skills::AutoFillDecks()
{
    if (Current().autoFillDecks()) Progress::instance().Save();
}

int32_t Skills::GetSlotsBusyInDeck(int32_t deckIndex)
{
    return Current().getSlotsBusyInDeck(deckIndex);
}

int32_t Skills::GetSkillIndexInDeck(int32_t deckIndex, std::string_view skillId)
{
    return Current().getSkillIndexInDeck(deckIndex, skillId);
}

int32_t Skills::GetFirstFreeSlotInDeck(int32_t deckIndex)
{
    return Current().getFirstFreeSlotInDeck(deckIndex);
}

std::string Skills::GetSkillIdInDeckSlot(int32_t deckIndex, int32_t slot)
{
    return Current().getSkillIdInDeckSlot(deckIndex, slot);
}

bool Skills::SetSkillIdInDeckSlot(int32_t deckIndex, int32_t slot, std::string_view skillId)
{
    if (!Current().setSkillIdInDeckSlot(deckIndex, slot, skillId)) return false;
    Progress::instance().Save();
    return true;
}

bool Skills::IsSkillInDeck(std::string_view skillId, int32_t deckIndex)
{
    return Current().isSkillInDeck(skillId, deckIndex);
}

// The order is that of the configuration, and locked skills are listed too. An unknown deck holds
// nothing, so every configured skill is returned for it.
void Skills::GetSkillIdsNotInDeckSorted(int32_t deckIndex, std::vector<std::string>& list)
{
    list.clear();
    const auto configuration = Config();
    if (!configuration) return;
    const Skills& record = Current();
    for (const auto& skill : configuration->skills.skills)
        if (!record.isSkillInDeck(skill.id, deckIndex)) list.push_back(skill.id);
}

} // namespace Ravik::ProgressRecords
