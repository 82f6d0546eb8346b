#pragma once
// The wave progress line of the battle HUD: the whole level time as a line
// filled up to the level clock, a separator at every wave slot and a mark at
// every slot flagged special or boss. A level longer than the line's window
// (`rootFill`) at `secondToPixels` canvas units a second has its separator
// and mark strips scroll left under the window as time passes; a shorter one
// (or any with `fitRect`) is fitted to the window. Special marks fade once
// their wave has started; boss marks wait for the boss bar, which takes the
// first one not yet consumed (GetFirstBossEncounter, then Consume). A skip of
// the wave director (LevelPlayController::SkipTime reaches it through the
// director's OnTimeSkiped) plays the splitter's "act".
//
// Built when the scene's wave director receives its level (onLevelSet);
// refreshed on even frames only. A level of length 0 shows an empty line.
// Its parts by path below the line: the two fills (objects whose child
// "Fill" is the fill the line's UIProgressBar sizes), the splitter (an
// Image with an Animator), the window and the two strips; separators and
// marks are copies of two Misc templates, pooled. Main thread only.

#include <string>
#include <vector>

#include "battle/flow/hud/CanvasPlayBossHPBar.h"
#include "battle/flow/panels/CanvasPlayProgressBarSkull.h"
#include "config/levels/LevelRef.h"
#include "foundation/json/Record.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace Engine
{
class Animator;
class Image;
class RectTransform;
} // namespace Engine

namespace Kelvo::UI
{
class UIPool;
class UIProgressBar;
} // namespace Kelvo::UI

namespace Data
{
class Level;
}

namespace Ravik::Battle
{

class LevelWaveController;

class CanvasPlayProgressBar : public Engine::Component, public IBossMarkSource
{
  public:
    static constexpr const char* ActTrigger = "act";
    static int32_t animAct();

    CanvasPlayProgressBar() = default;
    // A copy takes the scene's values; its parts are found anew.
    CanvasPlayProgressBar(const CanvasPlayProgressBar& other);

    // --- Scene data ---
    std::string progressBGPath = "BG";
    std::string progressFGPath = "FG";
    std::string splitterPath = "FG/Fill/Splitter";
    std::string rootFillPath = "Window";
    std::string rootSeparatorsPath = "Window/Separators";
    std::string rootSkullsPath = "Window/Skulls";
    std::string separatorTemplate;
    std::string skullTemplate;
    bool fitRect = false;
    float secondToPixels = 4;
    float secondsAddition = 10;
    // An authoring preview of a level at a hand-set time.
    bool debug = false;
    Data::LevelRef debugLevel;
    float debugSeconds = 0;

    // --- Parts ---
    Engine::Handle<Kelvo::UI::UIProgressBar> progressBG, progressFG;
    Engine::Handle<Engine::Image> splitter;
    Engine::Handle<Engine::Animator> animatorSplitter;
    Engine::Handle<Engine::RectTransform> rootFill, rootSeparators, rootSkulls;
    Engine::Handle<Kelvo::UI::UIPool> poolSeparators, poolSkulls;

    // --- State ---
    const Data::Level* Level() const { return level.get(); }
    float LevelLength() const { return levelLength; }
    float LevelDiffWidth() const { return levelDiffWidth; }
    float SecondToPixels() const { return secondToPixels; }
    // The marks in wave-slot order.
    const std::vector<Engine::Handle<CanvasPlayProgressBarSkull>>& Skulls() const { return skulls; }

    // The director's onLevelSet: builds the line for the level.
    void OnLevelSet(const Data::Level& level, float levelLength);
    // The director's OnTimeSkiped: the splitter's "act".
    void OnTimeSkiped();
    // The first boss mark not consumed yet; none without one (the boss bar then
    // flies no portrait).
    CanvasPlayProgressBarSkull* GetFirstBossEncounter() const;
    // The boss bar's portrait start: consumes the first boss mark not consumed
    // yet and gives its world position; false when there is none.
    bool ConsumeFirstBossEncounter(Engine::Vector3& worldPosition) override;
    void Initialize();
    // Fills, splitter and strips for a level progress 0..1, and the special
    // marks whose time has come faded.
    void RefreshUI(float value);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDeactivate() override;
    void OnFrame() override;
    void OnDestroyed() override;

    KELVO_RECORD(CanvasPlayProgressBar, KELVO_FIELD(progressBGPath), KELVO_FIELD(progressFGPath),
                 KELVO_FIELD(splitterPath), KELVO_FIELD(rootFillPath), KELVO_FIELD(rootSeparatorsPath),
                 KELVO_FIELD(rootSkullsPath), KELVO_FIELD(separatorTemplate), KELVO_FIELD(skullTemplate),
                 KELVO_FIELD(fitRect), KELVO_FIELD(secondToPixels), KELVO_FIELD(secondsAddition),
                 KELVO_FIELD(debug), KELVO_FIELD(debugLevel), KELVO_FIELD(debugSeconds))

  private:
    struct SpecialMark
    {
        int32_t time;
        Engine::Handle<CanvasPlayProgressBarSkull> skull;
    };
    Engine::Routine coFirstFrame();
    void FindParts();
    void Unsubscribe();

    std::shared_ptr<const Data::Level> level;
    float levelLength = 0;
    float levelDiffWidth = 0;
    std::vector<Engine::Handle<CanvasPlayProgressBarSkull>> skulls;
    // The special slots' own marks, in slot order.
    std::vector<SpecialMark> specials;
    Engine::Handle<LevelWaveController> director;
    Engine::ListenerId levelSetListener = 0;
    Engine::ListenerId skipListener = 0;
};

} // namespace Ravik::Battle
