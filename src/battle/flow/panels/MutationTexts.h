#pragma once
// The localised title and description of a level's mutation entry, as the
// info panels show them; empty texts for an entry without its record.

#include <string>

#include "config/levels/Level.h"

namespace Engine
{
class TextLabel;
}

namespace Ravik::Battle
{

void ShowMutationTexts(const Data::Level::Mutation& mutation, Engine::TextLabel* title, Engine::TextLabel* description);

} // namespace Ravik::Battle
