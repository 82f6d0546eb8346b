#pragma once
// The owned-item record: anything the player owns or receives (an inventory
// entry, a rolled reward, a currency amount in a reward list, a chest, a token).
// It sits below the configuration so drop tables can create it without the
// configuration depending on the rest of player progress; the save document
// reaches it as Progress::Items::Item (an alias of this type).
//
// The five counters and isNew are optional values: writing 0 (false) makes the
// value absent, reading an absent value gives 0 (false), so only non-zero
// values reach the stored form.

#include <cstdint>
#include <optional>
#include <string>

#include "config/enums/ItemRarity.h"

namespace Ravik::ProgressItems
{

class Item
{
public:
    Item() = default;

    const std::string& Id() const { return id; }
    void SetId(std::string value) { id = std::move(value); }
    const std::string& ItemID() const { return itemID; }
    void SetItemID(std::string value) { itemID = std::move(value); }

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
};

} // namespace Ravik::ProgressItems
