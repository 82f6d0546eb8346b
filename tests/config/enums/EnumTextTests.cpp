/*
 * Checks how enums become text and are read back. EnumValues lists the named values,
 * Engine::Format prints them and ParseEnum accepts names, numbers and, for bit flags, lists
 * separated by commas; other text gives nullopt. The numbers are pinned too, because content may
 * store them and a renumbered value would change what existing records mean.
 */
#include <gtest/gtest.h>

#include "config/enums/AFKChestDropType.h"
#include "config/enums/AnimationEventType.h"
#include "config/enums/EquipmentType.h"
#include "config/enums/ItemType.h"
#include "config/enums/Lane.h"
#include "config/enums/MonsterElitness.h"
#include "config/enums/PlayerTaskType.h"
#include "config/enums/UnlockTargetType.h"
#include "platform/Text.h"

using Ravik::EnumValues;
using Ravik::ParseEnum;

namespace
{
// Keeps the order in which EnumValues yields the values, so a comparison checks the order as well
// as the numbers.
template <typename E>
std::vector<int> Numbers()
{
    std::vector<int> numbers;
    for (E value : EnumValues<E>())
        numbers.push_back(static_cast<int>(value));
    return numbers;
}

// Every named value reads back from its own text.
template <typename E>
void ExpectRoundTrip()
{
    for (E value : EnumValues<E>())
    {
        const std::string text = Engine::Format("{0}", value);
        // The text is streamed so that a failure names the value that did not read back.
        EXPECT_EQ(ParseEnum<E>(text), value) << text;
    }
}
} // namespace

TEST(EnumText, StoredNumbersKeepTheirGaps)
{
    // These lists are exact: adding, removing or renumbering a value fails the test until its list
    // is updated.
    EXPECT_EQ(Numbers<Data::EquipmentType>(), (std::vector{0, 2, 3, 4, 8, 9}));
    EXPECT_EQ(Numbers<Data::MonsterElitness>(), (std::vector{1, 2, 3, 4}));
    EXPECT_EQ(Numbers<Data::UnlockTargetType>(), (std::vector{1, 2, 3, 5, 6, 10, 20, 21, 30}));
    // This enum starts at -1, so code that handles its numbers must keep the sign.
    EXPECT_EQ(Numbers<AnimationEventType>(), (std::vector{-1, 0, 1, 2, 101, 102, 103, 104}));
    EXPECT_EQ(Numbers<Data::ItemType>(), (std::vector{0,  1,  2,  3,  4,  10, 20, 21, 30, 40, 41, 42,
                                                      60, 61, 62, 70, 71, 80, 81, 84, 85, 201, 202, 203}));
    EXPECT_EQ(int(Ravik::PlayerTaskType::ReachPlayerLevel), 106);
}

TEST(EnumText, FormatsValuesByName)
{
    EXPECT_EQ(Engine::Format("{0}/{1}/{2}", Data::ItemType::TreasureKeyC, Lane::Lane_III,
                             Ravik::PlayerTaskType::RAIDPlay),
              "TreasureKeyC/Lane_III/RAIDPlay");
    // Content may hold numbers that name no value: they show as numbers.
    EXPECT_EQ(Engine::Format("{0}", static_cast<Data::EquipmentType>(5)), "5");
    // Bit flags show their names, ascending; a stray bit makes the whole a number.
    EXPECT_EQ(Engine::Format("{0}", Lane::Lane_IV | Lane::Lane_I), "Lane_I, Lane_IV");
    EXPECT_EQ(Engine::Format("{0}", Lane::None), "None");
    // Lane has a name for zero, but this flag enum has none, so its empty set prints as the
    // number.
    EXPECT_EQ(Engine::Format("{0}", static_cast<Ravik::AFKChestDropType>(0)), "0");
    // 9 is 8 + 1, and as not all of its bits have names, the whole prints as a number instead of a
    // partial list.
    EXPECT_EQ(Engine::Format("{0}", static_cast<Ravik::AFKChestDropType>(9)), "9");
}

TEST(EnumText, ParsesNamesNumbersAndFlags)
{
    ExpectRoundTrip<Data::ItemType>();
    ExpectRoundTrip<AnimationEventType>();
    ExpectRoundTrip<Ravik::PlayerTaskType>();

    EXPECT_EQ(ParseEnum<Data::EquipmentType>("Weapon2"), Data::EquipmentType::Weapon2);
    // A number without a name is accepted, so the "5" that Format prints for it can be read back.
    EXPECT_EQ(ParseEnum<Data::EquipmentType>("5"), static_cast<Data::EquipmentType>(5));
    EXPECT_EQ(ParseEnum<AnimationEventType>("-1"), AnimationEventType::None);
    EXPECT_EQ(ParseEnum<Lane>("Lane_I, Lane_IV"), Lane::Lane_I | Lane::Lane_IV);
    // The space after the comma is optional.
    EXPECT_EQ(ParseEnum<Ravik::AFKChestDropType>("Gold,Equipment"),
              Ravik::AFKChestDropType::Gold | Ravik::AFKChestDropType::Equipment);
    EXPECT_TRUE(Ravik::HasFlag(Lane::Lane_II | Lane::Lane_III, Lane::Lane_III));
    EXPECT_FALSE(Ravik::HasFlag(Lane::Lane_II, Lane::Lane_III));

    // In turn: empty text, wrong case, an unknown name, a number with trailing text, a list that
    // ends in a comma, and a number too large for 32 bits.
    for (const char* bad : {"", "weapon2", "Weapon3", "1x", "Gold,", "99999999999"})
        EXPECT_EQ(ParseEnum<Data::EquipmentType>(bad), std::nullopt) << bad;
    // Only bit flags combine.
    EXPECT_EQ(ParseEnum<Data::EquipmentType>("Armor, Gear"), std::nullopt);
    // One unknown name rejects the whole list; Lane_I is not returned on its own.
    EXPECT_EQ(ParseEnum<Lane>("Lane_I, Lane_V"), std::nullopt);
}
