// The player-effect panel of the sample battle scene, entered from the hub:
// the display model, the strip's rows in the order their models were added,
// the pop on battle time and the one tooltip, through the panel's own
// operations and taps on the rows' buttons.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/flow/panels/CanvasPlayPlayerEffectsHandler.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsItemUI.h"
#include "battle/flow/panels/CanvasPlayPlayerEffectsTooltip.h"
#include "battle/flow/panels/UIPlayerEffect.h"
#include "battle_flow/support/FlowFixture.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"

namespace
{

using Ravik::UI::CanvasPlayPlayerEffectsHandler;
using Ravik::UI::CanvasPlayPlayerEffectsItemUI;
using Ravik::UI::CanvasPlayPlayerEffectsTooltip;
using Ravik::UI::UIPlayerEffect;
using EffectPtr = std::shared_ptr<UIPlayerEffect>;

// The sprite's name is what tells rows apart later: IconsInStripOrder reads it back from the row's
// image, so the tests give each model in a strip its own letter.
std::shared_ptr<const Engine::Sprite> Icon(const std::string& name)
{
    return std::make_shared<Engine::Sprite>(Engine::Sprite{name, 64, 64});
}

EffectPtr Model(const std::string& icon, const std::string& description)
{
    EffectPtr effect = UIPlayerEffect::Create(Icon(icon));
    effect->SetDescription(description);
    return effect;
}

// Maps the rect's local origin, which is its pivot, into the root's space. Two rects under
// different parents can then be compared directly, as TooltipOnRow does.
Engine::Vector2 PivotInRoot(const Engine::RectTransform& rect)
{
    return rect.LocalToRoot(Engine::Vector2());
}

// Enters a battle before each test and borrows the panel and its tooltip from the scene. Both raw
// pointers belong to that scene, so a test that calls Quit must not use them afterwards.
struct PlayerEffectPanel : FlowTest::FlowFixture
{
    CanvasPlayPlayerEffectsHandler* strip = nullptr;
    CanvasPlayPlayerEffectsTooltip* tooltip = nullptr;

    void SetUp() override
    {
        FlowFixture::SetUp();
        ASSERT_NE(Enter("C01D01L01"), nullptr);
        strip = CanvasPlayPlayerEffectsHandler::self();
        ASSERT_NE(strip, nullptr) << "the battle scene has no player-effect panel";
        tooltip = strip->tooltip.Get();
        ASSERT_NE(tooltip, nullptr);
        // Cleared last, so the error counts in the tests start after whatever entering the battle
        // logged.
        log.Clear();
    }
    void TearDown() override
    {
        // The pointer state is global. Resetting it first keeps a press left over from a failed
        // test out of the next one.
        Engine::PointerInput::Reset();
        // A test may already have quit the battle itself, so a second Quit is skipped.
        if (Battle()) Quit();
        FlowFixture::TearDown();
    }

    // The index is a position in activeEffectUIItems, which runs parallel to activeEffects. An
    // index past the end throws from at() instead of reading stray memory.
    CanvasPlayPlayerEffectsItemUI* Row(size_t index) const { return strip->activeEffectUIItems.at(index).Get(); }
    Engine::RectTransform* RowRect(size_t index) const { return Engine::RectTransform::Of(Row(index)->GetObject()); }
    // A tap on the row's button where it stands on the screen.
    void TapRow(size_t index)
    {
        // Aims at the middle of the rect and not at its pivot, which may lie on an edge where a
        // tap could miss the button.
        Engine::RectTransform* rect = RowRect(index);
        Engine::PointerInput::Tap(rect->LocalToScreen(rect->Rect().Center()));
    }
    // Walks the children of the rows object instead of activeEffectUIItems, because the order of
    // the children is what this check is about. A child without an item or an icon yields "?", so
    // a stray object shows up as a mismatch instead of being skipped.
    std::vector<std::string> IconsInStripOrder() const
    {
        std::vector<std::string> icons;
        Engine::Object* rows = strip->GetObject()->Find(strip->rowsPath);
        for (int i = 0; i < rows->ChildCount(); ++i)
        {
            auto* item = rows->Child(i)->GetComponent<CanvasPlayPlayerEffectsItemUI>();
            icons.push_back(item && item->imageIcon ? item->imageIcon->GetSprite()->name : "?");
        }
        return icons;
    }
    // Compares pivots in root space with a tolerance of 0.001 per axis, since both points come out
    // of float transforms.
    bool TooltipOnRow(size_t index) const
    {
        const Engine::Vector2 at = PivotInRoot(*Engine::RectTransform::Of(tooltip->GetObject()));
        const Engine::Vector2 row = PivotInRoot(*RowRect(index));
        return std::abs(at.x - row.x) < 1e-3f && std::abs(at.y - row.y) < 1e-3f;
    }
};

TEST(PlayerEffectModel, ItsIdFollowsTheSeedAndItsSettersRaiseOnlyOnChange)
{
    Engine::LogCapture log;
    Engine::Random::InitState(21);
    const std::string first = UIPlayerEffect().Id();
    // Seeding again with the same value replays the sequence, so the first id drawn here must
    // equal the first one drawn above. The model built a few lines further on comes without a new
    // seed and must get a different id.
    Engine::Random::InitState(21);
    UIPlayerEffect effect;
    EXPECT_EQ(effect.Id(), first) << "the id is drawn from the seeded random";
    EXPECT_EQ(effect.Id().size(), 36u);
    EXPECT_TRUE(Engine::Guid::IsGuidText(effect.Id()));
    EXPECT_NE(UIPlayerEffect().Id(), first);
    EXPECT_EQ(effect.Progress(), 0);
    EXPECT_EQ(effect.Count(), 0);
    EXPECT_EQ(effect.Icon(), nullptr);

    std::vector<std::string> raised;
    effect.OnProgressChanged.Add([&](float v) { raised.push_back("progress " + std::to_string(v)); });
    effect.OnCountChanged.Add([&](int32_t v) { raised.push_back("count " + std::to_string(v)); });
    effect.OnDescriptionChanged.Add([&](const std::string& v) { raised.push_back("description " + v); });
    effect.OnPopRequested.Add([&] { raised.push_back("pop"); });
    // Progress and count are already 0, so these two calls must add nothing to the list.
    effect.SetProgress(0);
    effect.SetCount(0);
    effect.SetProgress(0.5f);
    effect.SetProgress(0.5f);
    effect.SetCount(3);
    effect.SetCount(3);
    effect.SetDescription("Burning");
    // Unlike progress and count, the description is raised again for an equal text, which is why
    // it stands twice in the expected list. The tooltip test relies on this to get a changed label
    // rewritten.
    effect.SetDescription("Burning");
    effect.Pop();
    EXPECT_EQ(raised, (std::vector<std::string>{"progress 0.500000", "count 3", "description Burning",
                                                "description Burning", "pop"}));

    const std::string id = effect.Id();
    // An empty id is refused with one log entry and the old id stays, while any text such as
    // "curse_of_ash" is accepted without being a guid.
    effect.SetId("");
    EXPECT_EQ(effect.Id(), id);
    EXPECT_EQ(log.Count(UIPlayerEffect::EmptyIdText), 1u);
    effect.SetId("curse_of_ash");
    EXPECT_EQ(effect.Id(), "curse_of_ash");
}

TEST_F(PlayerEffectPanel, RowsStandInTheOrderAddedAndRefusalsChangeNothing)
{
    const EffectPtr a = Model("a", "A"), b = Model("b", "B"), c = Model("c", "C");
    strip->AddEffect(a);
    strip->AddEffect(b);
    // The null model is refused in the middle of the sequence, so c must still land directly after
    // b.
    strip->AddEffect(nullptr);
    strip->AddEffect(c);
    EXPECT_EQ(IconsInStripOrder(), (std::vector<std::string>{"a", "b", "c"}));

    strip->AddEffect(b);
    EXPECT_EQ(log.Count(CanvasPlayPlayerEffectsHandler::AlreadyContainsText), 1u);
    strip->RemoveEffect(Model("d", "D"));
    // Three calls have been refused by now: the null model, the second b and the unknown d.
    // Together they leave two errors in the log.
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 2u);
    EXPECT_EQ(strip->activeEffects, (std::vector<EffectPtr>{a, b, c}));
    EXPECT_EQ(IconsInStripOrder(), (std::vector<std::string>{"a", "b", "c"}));

    // A removed row goes back to the pool and comes out again, last, for the next model.
    strip->RemoveEffect(a);
    const EffectPtr e = Model("e", "E");
    strip->AddEffect(e);
    // The row that showed a stood first. If it came back from the pool at its old place among the
    // children, the icons would read e, b, c.
    EXPECT_EQ(IconsInStripOrder(), (std::vector<std::string>{"b", "c", "e"}));
    for (size_t i = 0; i < strip->activeEffects.size(); ++i)
        EXPECT_EQ(Row(i)->Effect(), strip->activeEffects[i]);
    // Positions are settled by the layout during a frame, so the x values are compared after one
    // has run.
    Frame();
    EXPECT_LT(RowRect(0)->LocalToRoot({}).x, RowRect(1)->LocalToRoot({}).x) << "the strip places its rows in order";
}

TEST_F(PlayerEffectPanel, RowsFollowTheirModelsCountAndProgress)
{
    const EffectPtr effect = Model("a", "A");
    // Set before the model is added, so no row is listening yet. The row has to read the current
    // values when it is bound, not wait for the next change.
    effect->SetProgress(0.25f);
    effect->SetCount(2);
    strip->AddEffect(effect);
    CanvasPlayPlayerEffectsItemUI* row = Row(0);
    EXPECT_FLOAT_EQ(row->imageProgress->FillAmount(), 0.25f);
    EXPECT_EQ(row->labelCount->Text(), "2");
    struct Case
    {
        int32_t count;
        const char* shown;
    };
    // Zero and negative counts show an empty label. Going from 3 to 0 proves that the old text is
    // cleared, and the final 12 that the label comes back after being empty.
    for (const Case& c : {Case{3, "3"}, Case{0, ""}, Case{-2, ""}, Case{12, "12"}})
    {
        effect->SetCount(c.count);
        EXPECT_EQ(row->labelCount->Text(), c.shown) << c.count;
    }
    effect->SetProgress(0.75f);
    EXPECT_FLOAT_EQ(row->imageProgress->FillAmount(), 0.75f);

    // Once removed, the model's changes reach no row.
    strip->RemoveEffect(effect);
    // The row has gone back to the pool and is not destroyed, so its pointer can still be read.
    // Its fill keeps the last value, 0.75, because the model no longer reaches it.
    effect->SetProgress(0.1f);
    EXPECT_FLOAT_EQ(row->imageProgress->FillAmount(), 0.75f);
    EXPECT_EQ(row->Effect(), nullptr);
}

TEST_F(PlayerEffectPanel, FindByIdFindsAShownModelByTheIdSetOnIt)
{
    const EffectPtr effect = Model("a", "A");
    effect->SetId("talent_frenzy");
    EXPECT_EQ(strip->FindByID("talent_frenzy"), nullptr);
    strip->AddEffect(Model("b", "B"));
    strip->AddEffect(effect);
    EXPECT_EQ(strip->FindByID("talent_frenzy"), effect);
    // The lookup is case-sensitive.
    EXPECT_EQ(strip->FindByID("Talent_Frenzy"), nullptr);
    strip->RemoveEffect(effect);
    EXPECT_EQ(strip->FindByID("talent_frenzy"), nullptr);
}

TEST_F(PlayerEffectPanel, PopScalesTheIconAlongItsCurveOnBattleTime)
{
    const EffectPtr effect = Model("a", "A");
    strip->AddEffect(effect);
    CanvasPlayPlayerEffectsItemUI* row = Row(0);
    Engine::Object* icon = row->imageIcon->GetObject();
    // The keys are in time order, so the time of the last one is the length of the pop.
    const float length = row->curveIconPop.Keys().back().time;
    ASSERT_GT(length, 0);
    effect->Pop();
    EXPECT_TRUE(row->Popping());
    Frame(3);
    // Counts a frame as a sixtieth of a second: three frames are 0.05 s, multiplied by the time
    // scale because the pop runs on battle time.
    const double t = 3.0 / 60 * Engine::Time::TimeScale();
    EXPECT_NEAR(icon->LocalScale().x, row->curveIconPop.Evaluate(float(t)), 1e-3);
    // Makes sure that the icon has really grown. An icon resting at scale 1 could otherwise match
    // a curve that is flat at this point.
    EXPECT_GT(icon->LocalScale().x, 1.0f);
    // Paused, the battle's time stands and so does the pop.
    Battle()->LevelPause();
    const float held = icon->LocalScale().x;
    Frame(30);
    // Compared exactly, since nothing may write the scale during the 30 paused frames.
    EXPECT_EQ(icon->LocalScale().x, held);
    Battle()->LevelUnpause();
    FrameUntil([&] { return !row->Popping(); }, 120);
    // The pop must end on the value of the last key and not on the sample of the last frame before
    // it.
    EXPECT_FLOAT_EQ(icon->LocalScale().x, row->curveIconPop.Evaluate(length));
}

TEST_F(PlayerEffectPanel, APopOutlivesItsIconGoingFirst)
{
    const EffectPtr effect = Model("a", "A");
    strip->AddEffect(effect);
    CanvasPlayPlayerEffectsItemUI* row = Row(0);
    effect->Pop();
    Frame(2);
    // Destroyed while the pop is still running. The row must notice that the image is gone and
    // still count the pop down to its end, or Popping() would stay true.
    Engine::Destroy(row->imageIcon->GetObject());
    Frame(2);
    EXPECT_FALSE(row->imageIcon);
    FrameUntil([&] { return !row->Popping(); }, 120);
    EXPECT_FALSE(row->Popping());
}

TEST_F(PlayerEffectPanel, TheRowsButtonsOpenMoveAndCloseTheTooltip)
{
    const EffectPtr a = Model("a", "Burning: 5 damage a second"), b = Model("b", "Shielded");
    strip->AddEffect(a);
    strip->AddEffect(b);
    // Lets the layout place the rows first, so that the taps land on the buttons.
    Frame();
    TapRow(0);
    EXPECT_EQ(tooltip->Effect(), a);
    EXPECT_EQ(tooltip->Text(), "Burning: 5 damage a second");
    EXPECT_TRUE(tooltip->canvas->Enabled());
    EXPECT_TRUE(tooltip->group->Interactable());
    EXPECT_TRUE(TooltipOnRow(0));

    TapRow(1);
    EXPECT_EQ(tooltip->Effect(), b);
    EXPECT_TRUE(TooltipOnRow(1));
    // Count() is the number of listeners. Zero means that the tooltip unsubscribed from a when it
    // moved to b, so the later change to a cannot overwrite b's text.
    EXPECT_EQ(a->OnDescriptionChanged.Count(), 0u) << "the tooltip left the first model";

    // It follows the shown model's description, also when the text stays.
    b->SetDescription("Shielded: 3 hits left");
    EXPECT_EQ(tooltip->Text(), "Shielded: 3 hits left");
    // Writes to the label behind the model's back. Setting the same description again has to
    // restore it, which works because an equal text is raised too.
    tooltip->label->SetText("scribbled");
    b->SetDescription("Shielded: 3 hits left");
    EXPECT_EQ(tooltip->Text(), "Shielded: 3 hits left");
    a->SetDescription("Burning out");
    EXPECT_EQ(tooltip->Text(), "Shielded: 3 hits left");

    // A second tap on the row that is already shown closes the tooltip instead of opening it
    // again.
    TapRow(1);
    EXPECT_FALSE(tooltip->Showing());
    EXPECT_FALSE(tooltip->canvas->Enabled());
    EXPECT_FALSE(tooltip->group->Interactable());
}

TEST_F(PlayerEffectPanel, TheTooltipMovesWithItsRowAtTheEndOfTheFrameAndClosesWithItsModel)
{
    const EffectPtr a = Model("a", "A"), b = Model("b", "B"), c = Model("c", "C");
    strip->AddEffect(a);
    strip->AddEffect(b);
    strip->AddEffect(c);
    Frame();
    TapRow(2);
    ASSERT_TRUE(TooltipOnRow(2));

    // Removing a's row moves c's row into b's place; the tooltip follows at
    // the end of that frame.
    strip->RemoveEffect(a);
    EXPECT_TRUE(tooltip->RecenterPending());
    EXPECT_FALSE(TooltipOnRow(1)) << "not before the end of the frame";
    // Another change to the strip in the same frame must not disturb the pending move: d goes in
    // last, and c still ends up at index 1.
    strip->AddEffect(Model("d", "D"));
    Frame();
    EXPECT_FALSE(tooltip->RecenterPending());
    EXPECT_EQ(tooltip->Effect(), c);
    EXPECT_TRUE(TooltipOnRow(1));

    // Removing the shown model closes the tooltip before its row goes back to the pool.
    Engine::Object* cRow = Row(1)->GetObject();
    // The one listener is the tooltip. Both it and the row's own progress listener must be gone
    // after the removal.
    EXPECT_EQ(c->OnDescriptionChanged.Count(), 1u);
    strip->RemoveEffect(c);
    EXPECT_FALSE(tooltip->Showing());
    EXPECT_EQ(c->OnDescriptionChanged.Count(), 0u);
    EXPECT_EQ(cRow->Parent()->Name(), CanvasPlayPlayerEffectsHandler::ParkName);
    EXPECT_EQ(c->OnProgressChanged.Count(), 0u);
}

TEST_F(PlayerEffectPanel, AFrameWithThePrimaryButtonHeldClosesTheTooltip)
{
    strip->AddEffect(Model("a", "A"));
    Frame();
    TapRow(0);
    ASSERT_TRUE(tooltip->Showing());
    Frame();
    EXPECT_TRUE(tooltip->Showing()) << "a tap ends before the frame";
    // The button stays down across the next frame, unlike in TapRow, where press and release are
    // both over before the frame runs.
    Engine::PointerInput::Press(Engine::Vector2(5, 5));
    Frame();
    EXPECT_FALSE(tooltip->Showing());
    Engine::PointerInput::Release(Engine::Vector2(5, 5));
}

TEST_F(PlayerEffectPanel, OutsideABattleSceneThereIsNoPanelAndAbilitiesShowNothing)
{
    const EffectPtr effect = Model("a", "A");
    EXPECT_TRUE(CanvasPlayPlayerEffectsHandler::TryAddEffect(effect));
    EXPECT_EQ(strip->activeEffects.size(), 1u);
    Quit();
    // The strip pointer is dead after Quit, so the rest goes through the static functions. Without
    // a panel, adding returns false and removing does nothing, and neither logs an error.
    EXPECT_EQ(CanvasPlayPlayerEffectsHandler::self(), nullptr);
    EXPECT_FALSE(CanvasPlayPlayerEffectsHandler::TryAddEffect(effect));
    CanvasPlayPlayerEffectsHandler::TryRemoveEffect(effect);
    // The rows went with the scene and let go of the model.
    EXPECT_EQ(effect->OnProgressChanged.Count(), 0u);
    effect->SetProgress(0.5f);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

} // namespace
