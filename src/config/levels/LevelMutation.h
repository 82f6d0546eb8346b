#pragma once
// A level mutation: a named twist of a level, shown to the player with its
// title, description and icon, that changes the battle through effect rows.
// Two kinds: effect-based (rows for the player, each tower, or monsters) and
// stats (rows put on every spawned monster). A mutation file names its kind in
// its "type" member; every reader maps it as that kind (Kelvo::Content::RecordKinds).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetRef.h"
#include "config/Asset.h"
#include "config/battle/Effect.h"
#include "config/enums/EnumText.h"
#include "foundation/content/RecordKinds.h"
#include "foundation/json/JSONNode.h"
#include "foundation/json/Record.h"

namespace Ravik
{

class LevelMutation : public Data::Asset
{
  public:
    static constexpr const char* TypeKey = Kelvo::Content::RecordKinds::TypeKey;
    static constexpr const char* UnknownTypeText = "LevelMutation.FromJSON() unknown type[{0}]!";

    // The stored kinds: the plain base, effect-based and stats.
    static void DeclareKinds(Kelvo::Content::RecordKinds::List<LevelMutation>& kinds);

    // Localisation keys.
    std::string title;
    std::string description;
    Kelvo::AssetSystem::SpriteRef icon;

    // The kind's class name, written as "type".
    virtual const char* TypeName() const { return "LevelMutation"; }

    // The record of the kind its "type" member names (a plain mutation without
    // one); none, after an error, for an unknown kind or a tree that is not an
    // object. Mapping errors of the members propagate as the mapping's.
    static std::shared_ptr<LevelMutation> FromJSON(const Kelvo::JSON::JSONNodePtr& node);
    // The record's members with its "type" in front.
    static Kelvo::JSON::JSONNodePtr ToJSON(const LevelMutation& mutation);

    KELVO_RECORD_DERIVED(LevelMutation, Data::Asset, KELVO_FIELD(title), KELVO_FIELD(description),
                         KELVO_FIELD(icon))
};

class LevelMutationEffectBased : public LevelMutation
{
  public:
    enum class EffectTarget : int32_t
    {
        Player = 0,
        Tower = 1,
        Monster = 2,
    };

    class Item
    {
      public:
        EffectTarget target = EffectTarget::Player;
        Data::Effect effect;
        // Children of conditional rows, matched by their id.
        std::vector<Data::Effect> effectsConditional;

        KELVO_RECORD(Item, KELVO_FIELD(target), KELVO_FIELD(effect), KELVO_FIELD(effectsConditional))
    };

    std::vector<Item> items;

    const char* TypeName() const override { return "LevelMutationEffectBased"; }

    KELVO_RECORD_DERIVED(LevelMutationEffectBased, LevelMutation, KELVO_FIELD(items))
};

class LevelMutationStats : public LevelMutation
{
  public:
    // Put on every spawned monster (rows with used false are skipped).
    std::vector<Data::Effect> effects;
    std::vector<Data::Effect> effectsConditional;

    const char* TypeName() const override { return "LevelMutationStats"; }

    KELVO_RECORD_DERIVED(LevelMutationStats, LevelMutation, KELVO_FIELD(effects),
                         KELVO_FIELD(effectsConditional))
};

constexpr EnumTable<LevelMutationEffectBased::EffectTarget, 3>
EnumNames(LevelMutationEffectBased::EffectTarget)
{
    using E = LevelMutationEffectBased::EffectTarget;
    return {false, {{{E::Player, "Player"}, {E::Tower, "Tower"}, {E::Monster, "Monster"}}}};
}

inline std::string ToText(LevelMutationEffectBased::EffectTarget value)
{
    return EnumText(value);
}

} // namespace Ravik
