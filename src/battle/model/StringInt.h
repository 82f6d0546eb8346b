#pragma once
// A text and a count: a stack display's effect id and its number of stacks.

#include <cstdint>
#include <string>

namespace BattleCore
{

struct StringInt
{
    StringInt(std::string id, int32_t count) : id(std::move(id)), count(count) {}

    std::string id;
    int32_t count = 0;
};

} // namespace BattleCore
