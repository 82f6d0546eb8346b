#pragma once
// The battle HUD's strip of new-monster buttons. The spawning routines call
// ShowNewMonster for each monster they spawn in a quest battle (not in the
// first tutorial level): the first sighting of a kind records it in the
// bestiary (saved once saving is unblocked) and, unless the kind has no info
// page, adds a button; tapping a button opens the monster viewer with the
// claim hidden and removes that button. The rows are the shell's
// NewMonsterItemUI widgets, reached through ShellServices. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/Record.h"
#include "foundation/ui/UIPool.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace Ravik::Battle
{

class NewMonsterController : public Engine::Component
{
  public:
    NewMonsterController() = default;
    NewMonsterController(const NewMonsterController& other) : Component(other) {}

    // The enabled instance; none otherwise.
    static NewMonsterController* Current() { return current.Get(); }

    // The buttons (set by the HUD).
    Engine::Handle<Kelvo::UI::UIPool> pool;
    // The monsters whose button shows, in the order they were discovered.
    const std::vector<std::string>& CurrentMonsters() const { return currentMonsters; }

    void ShowNewMonster(std::string_view id);
    // Bound to the rows' buttons.
    void OnItemSelected(Engine::Object& row);

    void OnActivate() override;
    void OnDeactivate() override;

    KELVO_RECORD(NewMonsterController)

  private:
    static inline Engine::Handle<NewMonsterController> current;
    std::vector<std::string> currentMonsters;
};

} // namespace Ravik::Battle
