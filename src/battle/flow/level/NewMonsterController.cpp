/*
 * Keeps a list of newly met monsters and the pooled button rows that show it in step. A first
 * sighting is reported and recorded, then its id joins the list and the rows are rewritten from it
 * in order; a tap takes the id out, opens the monster's info and hands the row back to the pool.
 */
#include "battle/flow/level/NewMonsterController.h"

#include <algorithm>

#include "battle/flow/services/ShellServices.h"
#include "config/Configuration.h"
#include "config/RootSettings.h"
#include "config/levels/BestiaryConfiguration.h"
#include "config/levels/StaticConfiguration.h"
#include "foundation/services/Analytics.h"
#include "progress/Progress.h"

namespace Ravik::Battle
{

namespace
{
bool HasNoInfoPage(std::string_view id)
{
    // With no configuration, static settings or bestiary this is false, so the monster still gets
    // its button.
    auto configuration = RootSettings::Configuration();
    const auto& statics = configuration ? configuration->general.staticConfiguration : nullptr;
    return statics && statics->bestiary && statics->bestiary->IsMonsterInfoIgnored(id);
}
} // namespace

void NewMonsterController::ShowNewMonster(std::string_view id)
{
    if (Progress::Monsters::IsMonsterDiscovered(id)) return;
    Analytics::MonsterDiscovered(id);
    Progress::Monsters::SetMonsterDiscovered(id);
    // The sighting is recorded by now even when no button follows, so later spawns of the kind
    // stop at the first test.
    if (HasNoInfoPage(id) || std::find(currentMonsters.begin(), currentMonsters.end(), id) != currentMonsters.end())
        return;
    currentMonsters.emplace_back(id);
    Kelvo::UI::UIPool* rows = pool.Get();
    if (!rows) return;
    rows->Activate(int32_t(currentMonsters.size()));
    for (int32_t i = 0; i < rows->Count(); ++i)
        UI::ShellServices::Instance().SetNewMonsterItemUIMonsterID(*(*rows)[i]->GetObject(), currentMonsters[size_t(i)]);
}

void NewMonsterController::OnItemSelected(Engine::Object& row)
{
    const std::string id = UI::ShellServices::Instance().NewMonsterItemUIMonsterID(row);
    Analytics::MonsterViewed(id);
    std::erase(currentMonsters, id);
    UI::ShellServices::Instance().MonsterInfoShow(id, true);
    if (Kelvo::UI::UIPool* rows = pool.Get())
        if (auto* rect = row.GetComponent<Engine::RectTransform>()) rows->Push(rect);
}

void NewMonsterController::OnActivate() { current = this; }

void NewMonsterController::OnDeactivate()
{
    // Another instance may have activated since; its registration must survive this one's end.
    if (current.Get() == this) current.Reset();
}

} // namespace Ravik::Battle
