#pragma once
// A tower definition of the AI kind K whose Main skill is the given one, with
// the stats the tower-shot tests and the battle bench give their towers (no
// critical hits), shown by that skin.

#include <memory>
#include <string>
#include <utility>

#include "config/battle/AIBehaviours.h"
#include "config/Monster.h"
#include "config/battle/Skill.h"

namespace BattleTest
{

template <class K>
std::shared_ptr<Data::Monster> TowerDefinition(std::shared_ptr<Data::Skill> main, std::string skin = "tower_archer")
{
    auto tower = std::make_shared<Data::Monster>();
    tower->id = "tower";
    tower->skinTemplate = std::move(skin);
    tower->radius = 1;
    for (auto [type, value] : {std::pair{Data::PropertyType::HP, 10000.0f}, {Data::PropertyType::AttackSpeed, 1.0f},
                               {Data::PropertyType::Power, 10.0f}})
        tower->properties.list.emplace_back(type, value);
    tower->skillsActive.Add(Data::SkillSlot::Main, std::move(main));
    auto ai = std::make_shared<K>();
    ai->angleTurnExtend = 45;
    tower->ai = Data::RecordRef<Data::AI>(ai);
    return tower;
}

} // namespace BattleTest
