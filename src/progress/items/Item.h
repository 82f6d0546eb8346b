#pragma once
// The owned-item record: anything the player owns or receives (an inventory
// entry, a rolled reward, a currency amount in a reward list, a chest, a token).
// It sits below the configuration so drop tables can create it without the
// configuration depending on the rest of player progress; the save document
// reaches it as Progress::Items::Item (an alias of this type).
//
// The five counters and isNew are optional values: writing 0 (false) makes the
// value absent, reading an absent value gives 0 (false), so only non-zero
// values reach the stored form. The stored form is one object with the keys
// itemID, count, level, rarity, stars, starExp, isNew in this order; `id` (the
// inventory key) is never stored inside it.
//
// The rarity arithmetic walks a StarLadder (the balance's rarity ladder, which
// the configuration provides), so this record needs nothing above it. What
// needs the item's definition (rarity experience given, level costs, sort
// keys) is answered by the configuration's OwnedItemRules.

#include <cstdint>
#include <optional>
#include <string>

#include "config/enums/ItemRarity.h"
#include "foundation/json/Markers.h"
#include "foundation/json/Record.h"

#include <memory>

namespace Data
{
class Item;
}

namespace Ravik::ProgressItems
{

// The rarity ladder as the item's rarity and star arithmetic needs it.
class StarLadder
{
public:
    virtual ~StarLadder() = default;
    // The star count of the rarity's ladder row; 0 when it has none.
    virtual int32_t StarsCount(Data::ItemRarity rarity) const = 0;
    // The highest item level at the rarity (its level cap); 0 without a row.
    virtual int32_t LevelCap(Data::ItemRarity rarity) const = 0;
    // The cost of star `star` (from 1) of the rarity as the curve gives it,
    // not truncated; the whole cost is this value truncated toward zero.
    virtual float StarCost(Data::ItemRarity rarity, int32_t star) const = 0;
};

class ItemU;

class Item : public Kelvo::JSON::IFeedback
{
public:
    Item() = default;
    Item(const Item&) = default;
    Item& operator=(const Item&) = default;
    // From the plain form: the numbers through the setters (zeros become
    // absent), isNew absent.
    Item(const ItemU& plain); // NOLINT(google-explicit-constructor): an implicit conversion by design

    const std::string& Id() const { return id; }
    void SetId(std::string value) { id = std::move(value); }
    const std::string& ItemID() const { return itemID; }
    void SetItemID(std::string value)
    {
        if (value != itemID) source.reset();
        itemID = std::move(value);
    }
    // The content record itemID names, as last loaded (player progress loads it
    // through its Source and keeps it here); empty until then or after the
    // itemID changed.
    const std::shared_ptr<Data::Item>& CachedSource() const { return source; }
    void SetCachedSource(std::shared_ptr<Data::Item> value) const { source = std::move(value); }

    int32_t Count() const { return count.value_or(0); }
    void SetCount(int32_t value) { count = Optional(value); }
    int32_t Level() const { return level.value_or(0); }
    void SetLevel(int32_t value) { level = Optional(value); }
    Data::ItemRarity Rarity() const { return rarity.value_or(Data::ItemRarity::Any); }
    void SetRarity(Data::ItemRarity value)
    {
        rarity = value == Data::ItemRarity::Any ? std::nullopt : std::optional(value);
    }
    int32_t Stars() const { return stars.value_or(0); }
    void SetStars(int32_t value) { stars = Optional(value); }
    int32_t StarExp() const { return starExp.value_or(0); }
    void SetStarExp(int32_t value) { starExp = Optional(value); }
    bool IsNew() const { return isNew.value_or(false); }
    void SetIsNew(bool value) { isNew = value ? std::optional(true) : std::nullopt; }

    // The plain form: absent values become 0, isNew is dropped.
    operator ItemU() const; // NOLINT(google-explicit-constructor)

    // A stored 0 (or false) reads as absent, like one written through the setters.
    void Deserialized() override;

    // Rarity and stars. These rely on the item having a rarity of the ladder
    // (equipment); for another rarity they answer the item's own state or 0.

    // The level is below the level cap of the item's rarity.
    bool CanLevelUp(const StarLadder& ladder) const;
    // The rarity is the top one (Legendary).
    bool IsMaxRarity() const;
    // Top rarity with every star of it.
    bool IsMaxRarityStarLevel(const StarLadder& ladder) const;
    // Whole-star experience still needed to finish the current rarity, and
    // to finish the top rarity.
    int32_t RarityExperienceLeftForCurrentRarity(const StarLadder& ladder) const;
    int32_t RarityExperienceLeftToFull(const StarLadder& ladder) const;
    // The stars inside the current rarity, with a fraction, after adding
    // experience (real star costs; never leaves the rarity).
    float GetStarsCount(int32_t additionalExperience, const StarLadder& ladder) const;
    // Where added experience takes the item: the rarity, the stars with a
    // fraction and the experience into the next star. Changes nothing.
    void CalculateRarityAndStarsForExperienceAddition(int32_t addExp, const StarLadder& ladder,
                                                      Data::ItemRarity& outRarity, float& outStars,
                                                      int32_t& outExperience) const;

private:
    static std::optional<int32_t> Optional(int32_t value)
    {
        return value == 0 ? std::nullopt : std::optional(value);
    }

    std::string id;
    std::string itemID;
    std::optional<int32_t> count;
    std::optional<int32_t> level;
    std::optional<Data::ItemRarity> rarity;
    std::optional<int32_t> stars;
    std::optional<int32_t> starExp;
    std::optional<bool> isNew;
    mutable std::shared_ptr<Data::Item> source;

    KELVO_RECORD(Item, KELVO_FIELD(id, Private), KELVO_FIELD(itemID, Private, KeyName()),
                 KELVO_FIELD(count, Private, KeyName(), NonNegative()), KELVO_FIELD(level, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(rarity, Private, KeyName()), KELVO_FIELD(stars, Private, KeyName(), NonNegative()),
                 KELVO_FIELD(starExp, Private, KeyName(), NonNegative()), KELVO_FIELD(isNew, Private, KeyName()))
};

// The plain form of the record that content assets carry (reward tables).
class ItemU
{
public:
    std::string id;
    std::string itemID;
    int32_t count = 0;
    int32_t level = 0;
    Data::ItemRarity rarity = Data::ItemRarity::Any;
    int32_t stars = 0;
    int32_t starExp = 0;

    KELVO_RECORD(ItemU, KELVO_FIELD(id), KELVO_FIELD(itemID), KELVO_FIELD(count), KELVO_FIELD(level),
                 KELVO_FIELD(rarity), KELVO_FIELD(stars), KELVO_FIELD(starExp))
};

} // namespace Ravik::ProgressItems
