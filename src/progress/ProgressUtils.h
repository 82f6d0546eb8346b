#pragma once
// The one stacking rule of reward lists: a stackable entry joins the first
// earlier entry it matches, which keeps the order of first appearance. Entries
// match when their kinds are equal and, by kind: equipment materials of one
// equipment type, skill materials of one skill, rarity experience and gold
// tokens of one valueInt, gold, gems and stamina always; every other stackable
// kind (tokens, tower materials, keys) only for the same content id, so a
// reward never turns into another item. Equipment and loot boxes never merge.
// The configuration reaches it as Data::ProgressServices::Stack.

#include <memory>
#include <vector>

#include "progress/items/Item.h"

namespace Ravik
{

class ProgressUtils
{
  public:
    using ItemPtr = std::shared_ptr<ProgressItems::Item>;

    // Merges the list in place: the first entry of each match gets the
    // others' counts and the others leave the list. Entries without a content
    // record stay as they are.
    static void Stack(std::vector<ItemPtr>& list);
};

} // namespace Ravik
