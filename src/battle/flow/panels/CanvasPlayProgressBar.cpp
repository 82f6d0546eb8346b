/*
 * Draws a level's timeline and moves it along with the level clock. OnCreate finds the parts and
 * the wave director and subscribes to its level; OnLevelSet stores level and length, and
 * Initialize turns seconds into canvas units and places a separator per wave slot and a mark per
 * flagged one. From then on OnFrame feeds the normalized progress to RefreshUI, which sets the
 * fills, scrolls both strips and fades special marks. In debug mode level and time come from the
 * fields and no director is looked up. The boss bar takes its marks through
 * ConsumeFirstBossEncounter.
 */
#include "battle/flow/panels/CanvasPlayProgressBar.h"

#include <algorithm>
#include <cmath>

#include "battle/flow/hud/HudParts.h"
#include "battle/flow/level/LevelWaveController.h"
#include "battle/flow/panels/PanelParts.h"
#include "battle/flow/panels/TemplatePool.h"
#include "battle/lanes/BattleScene.h"
#include "config/levels/Level.h"
#include "foundation/ui/UIPool.h"
#include "foundation/ui/UIProgressBar.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Ravik::Battle
{

namespace
{
constexpr const char* SeparatorsPark = "SeparatorsPool";
constexpr const char* SkullsPark = "SkullsPool";

void SetX(Engine::RectTransform* rect, float x)
{
    if (rect) rect->SetAnchoredPosition(Engine::Vector2(x, rect->AnchoredPosition().y));
}
} // namespace

int32_t CanvasPlayProgressBar::animAct()
{
    static const int32_t hash = Engine::Animator::StringToHash(ActTrigger);
    return hash;
}

// The level, the marks and the listener ids start at their defaults, so a copy does not hold
// subscriptions that belong to its source.
CanvasPlayProgressBar::CanvasPlayProgressBar(const CanvasPlayProgressBar& other)
    : Component(other), progressBGPath(other.progressBGPath), progressFGPath(other.progressFGPath),
      splitterPath(other.splitterPath), rootFillPath(other.rootFillPath),
      rootSeparatorsPath(other.rootSeparatorsPath), rootSkullsPath(other.rootSkullsPath),
      separatorTemplate(other.separatorTemplate), skullTemplate(other.skullTemplate), fitRect(other.fitRect),
      secondToPixels(other.secondToPixels), secondsAddition(other.secondsAddition), debug(other.debug),
      debugLevel(other.debugLevel), debugSeconds(other.debugSeconds)
{
}

void CanvasPlayProgressBar::FindParts()
{
    Engine::Object& own = *GetObject();
    HudParts::FindBar(progressBG, own, progressBGPath);
    HudParts::FindBar(progressFG, own, progressFGPath);
    splitter = UI::PartAt<Engine::Image>(&own, splitterPath);
    animatorSplitter = UI::PartAt<Engine::Animator>(&own, splitterPath);
    rootFill = UI::PartAt<Engine::RectTransform>(&own, rootFillPath);
    rootSeparators = UI::PartAt<Engine::RectTransform>(&own, rootSeparatorsPath);
    rootSkulls = UI::PartAt<Engine::RectTransform>(&own, rootSkullsPath);
    // The pools take the strips as parents, so the strips are looked up first.
    poolSeparators = UI::MakeTemplatePool(own, separatorTemplate, rootSeparators.Get(), SeparatorsPark);
    poolSkulls = UI::MakeTemplatePool(own, skullTemplate, rootSkulls.Get(), SkullsPark);
}

void CanvasPlayProgressBar::OnCreate()
{
    FindParts();
    if (debug)
    {
        level = debugLevel.Get();
        // Takes the last slot as the latest: with that slot at 50 and secondsAddition 10, the
        // preview is 60 seconds long. Without a level or slots the addition alone is the length.
        levelLength = secondsAddition + (level && !level->waveSlots.empty() ? float(level->waveSlots.back().time) : 0);
        Initialize();
        return;
    }
    if (Engine::Scene* scene = GetObject()->GetScene())
        for (Engine::Object* root : scene->Roots())
            if (auto* found = root->GetComponentInChildren<LevelWaveController>(true))
            {
                director = found;
                break;
            }
    // The line does not ask the director for a level it already has, so the level has to be set
    // after this subscription.
    if (LevelWaveController* waves = director.Get())
        levelSetListener =
            waves->onLevelSet.Add([this](const Data::Level& set, float length) { OnLevelSet(set, length); });
}

void CanvasPlayProgressBar::OnFirstFrame()
{
    StartRoutine(coFirstFrame());
}

Engine::Routine CanvasPlayProgressBar::coFirstFrame()
{
    // The bars' starting state and the skip subscription wait until a level controller exists,
    // which may take several frames.
    while (!BattleCore::LevelController::Current())
        co_await Engine::NextFrame();
    for (Kelvo::UI::UIProgressBar* bar : {progressBG.Get(), progressFG.Get()})
        if (bar)
        {
            bar->SetEnabled(true);
            bar->SetProgress(0);
        }
    if (Engine::Image* image = splitter.Get()) image->SetEnabled(false);
    if (LevelWaveController* waves = director.Get(); waves && !skipListener)
        skipListener = waves->OnTimeSkiped.Add([this] { OnTimeSkiped(); });
}

void CanvasPlayProgressBar::OnDeactivate()
{
    if (LevelWaveController* waves = director.Get()) waves->OnTimeSkiped.Remove(skipListener);
    // Zero stands for no subscription, which is what coFirstFrame tests before adding one.
    skipListener = 0;
}

void CanvasPlayProgressBar::OnDestroyed()
{
    if (LevelWaveController* waves = director.Get()) waves->onLevelSet.Remove(levelSetListener);
    levelSetListener = 0;
}

void CanvasPlayProgressBar::OnLevelSet(const Data::Level& set, float length)
{
    // The director holds its level for the battle; the line keeps it too.
    if (LevelWaveController* waves = director.Get(); waves && waves->Level().get() == &set)
        level = waves->Level();
    else
        level = std::make_shared<const Data::Level>(set);
    secondsAddition = 0;
    levelLength = length;
    Initialize();
}

void CanvasPlayProgressBar::Initialize()
{
    skulls.clear();
    specials.clear();
    // Both pools start again from zero active rows, so marks of an earlier level do not stay
    // beside the new ones.
    if (Kelvo::UI::UIPool* pool = poolSeparators.Get()) pool->Activate(0);
    if (Kelvo::UI::UIPool* pool = poolSkulls.Get()) pool->Activate(0);
    if (!level) return;
    // A level without length has no time to show: an empty line.
    const bool empty = !(levelLength > 0) || !std::isfinite(levelLength);
    const float window = rootFill ? rootFill->Width() : 0;
    // Without fitRect, in a window 300 wide at 4 units a second: a level of 60 seconds needs 240,
    // so the scale becomes 5 and nothing scrolls; one of 120 seconds needs 480, keeps 4 and gets a
    // levelDiffWidth of 180.
    if (!empty && (fitRect || window > levelLength * secondToPixels)) secondToPixels = window / levelLength;
    const float width = empty ? 0 : levelLength * secondToPixels;
    for (Engine::RectTransform* strip : {rootSeparators.Get(), rootSkulls.Get()})
        if (strip) strip->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, width);
    levelDiffWidth = std::max(0.0f, width - window);
    if (empty) return;

    for (const Data::Level::WaveSlot& slot : level->waveSlots)
    {
        const float x = secondToPixels * float(slot.time);
        if (Kelvo::UI::UIPool* pool = poolSeparators.Get())
            if (Engine::RectTransform* separator = pool->Pull(rootSeparators.Get())) SetX(separator, x);
        // A slot with both flags counts as special, so the boss bar finds no mark for it.
        const bool special = slot.HasFlag(Data::Level::WaveFlag::SpecialEncounter);
        if (!special && !slot.HasFlag(Data::Level::WaveFlag::BossEncounter)) continue;
        Kelvo::UI::UIPool* pool = poolSkulls.Get();
        Engine::RectTransform* row = pool ? pool->Pull(rootSkulls.Get()) : nullptr;
        auto* skull = row ? row->GetObject()->GetComponent<CanvasPlayProgressBarSkull>() : nullptr;
        if (!skull) continue;
        // A pooled mark may come back faded or consumed from its last use.
        skull->Restore();
        skull->SetType(special ? EncounterType::Special : EncounterType::Boss);
        skulls.emplace_back(skull);
        skull->SetPosition(x, 0);
        if (special) specials.push_back({slot.time, Engine::Handle<CanvasPlayProgressBarSkull>(skull)});
    }
}

void CanvasPlayProgressBar::OnFrame()
{
    if (Engine::Time::FrameCount() % 2 != 0) return;
    if (debug)
    {
        if (levelLength > 0) RefreshUI(std::clamp(debugSeconds, 0.0f, levelLength) / levelLength);
        return;
    }
    if (LevelWaveController* waves = director.Get()) RefreshUI(waves->LevelProgressNormalized());
}

void CanvasPlayProgressBar::RefreshUI(float value)
{
    if (!level) return;
    // Converting a NaN or infinite product to int32_t below would be undefined, so such a progress
    // counts as 0.
    if (!(levelLength > 0) || !std::isfinite(value)) value = 0;
    for (Kelvo::UI::UIProgressBar* bar : {progressBG.Get(), progressFG.Get()})
        if (bar) bar->SetProgress(value);
    if (Engine::Image* image = splitter.Get()) image->SetEnabled(value > 0 && value < 1);
    // With a levelDiffWidth of 180, progress 0.5 puts both strips at -90 and progress 1 at -180,
    // the whole overhang.
    SetX(rootSeparators.Get(), -(levelDiffWidth * value));
    SetX(rootSkulls.Get(), -(levelDiffWidth * value));
    // Whole seconds, rounded down: 120 seconds at 0.5 give 60, so a mark at 60 fades and one at 61
    // waits. Passed marks stay in specials, so FadeOut is called on them again at later refreshes.
    const int32_t reached = int32_t(levelLength * value);
    for (const SpecialMark& mark : specials)
        if (CanvasPlayProgressBarSkull* skull = mark.skull.Get(); skull && mark.time <= reached) skull->FadeOut();
}

void CanvasPlayProgressBar::OnTimeSkiped()
{
    if (Engine::Animator* animator = animatorSplitter.Get()) animator->SetTrigger(animAct());
}

CanvasPlayProgressBarSkull* CanvasPlayProgressBar::GetFirstBossEncounter() const
{
    for (const auto& handle : skulls)
        if (CanvasPlayProgressBarSkull* skull = handle.Get();
            skull && skull->EType() == EncounterType::Boss && !skull->IsConsumed())
            return skull;
    return nullptr;
}

bool CanvasPlayProgressBar::ConsumeFirstBossEncounter(Engine::Vector3& worldPosition)
{
    CanvasPlayProgressBarSkull* skull = GetFirstBossEncounter();
    // worldPosition keeps the caller's value when no mark is left.
    if (!skull) return false;
    skull->Consume();
    worldPosition = skull->GetObject()->Position();
    return true;
}

} // namespace Ravik::Battle
