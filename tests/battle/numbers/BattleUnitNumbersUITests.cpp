/*
 * Shows floating numbers over a unit and checks their text, their animation and the pooling of
 * their labels. Show picks the configuration of the mode, takes an idle label, a spare from a
 * shared shelf or a new copy of the sample, and animates it; the label goes back when the
 * animation ends or the unit is deactivated. The setup replaces content loading with texts held in
 * memory and resets the global settings before and after, so tests do not affect one another.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/numbers/BattleUnitNumbersUI.h"
#include "battle/support/TemplateLoader.h"
#include "foundation/services/LL.h"
#include "foundation/services/LanguageSettings.h"
#include "platform/PlatformInfo.h"
#include "platform/storage/SettingsStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace
{

using BattleCore::BattleUnitNumbersUI;
using BattleCore::BattleUnitNumbersUIItem;
using Mode = BattleUnitNumbersUI::Mode;

struct FloatingNumbers : ::testing::Test
{
    void SetUp() override
    {
        Engine::PlatformInfo::Reset();
        Engine::StoredSettings::Discard();
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        // Serves one language with one text, enough for the Miss label to be looked up by its key.
        BattleTest::TemplateLoader::Install(
            {{"LocalizationSettings",
              R"({"defaultOption":"en","options":[{"id":"en","enabled":true,"systemLanguage":10,"title":"English"}],)"
              R"("sources":[{"projectPath":"Maelon/Data/Language"}]})"},
             {"Maelon/Data/Language/en", R"({"battle_miss":"Miss"})"}});
        Engine::Random::InitState(3);
        runtime.Start();
        unit = runtime.CreateObject("unit");
        // The numbers object is a child of the unit, so deactivating the unit deactivates it too.
        Engine::Object* numbersObject = runtime.CreateObject("Numbers", unit);
        Engine::Object* label = runtime.CreateObject("Label", numbersObject);
        label->AddComponent<Engine::Canvas>();
        label->AddComponent<Engine::CanvasGroup>();
        label->AddComponent<Engine::TextLabel>();
        label->AddComponent<BattleUnitNumbersUIItem>();
        numbers = numbersObject->AddComponent<BattleUnitNumbersUI>();
        // The sample is named, not pointed to; a copied unit can so find the Label among its own
        // children.
        numbers->sample = "Label";
    }
    void TearDown() override
    {
        // The loader is global, so the in-memory one is removed for later tests.
        Kelvo::ContentLoader::Install(nullptr);
        Kelvo::Localization::LanguageSettings::Reset();
        Kelvo::Localization::LL::Unload();
        Engine::StoredSettings::Discard();
        Engine::PlatformInfo::Reset();
    }
    // Configurations are read at Show, so they may come after creation.
    void Configure(bool plus)
    {
        numbers->addPlusToPositiveNumbers = plus;
        numbers->txtMiss = "battle_miss";
        // One configuration for each mode value from 0 to 4. Miss is 4 and therefore last, which
        // the missing-mode test uses.
        for (int m = 0; m <= 4; ++m)
        {
            BattleUnitNumbersUI::ModeConfiguration c;
            c.mode = static_cast<Mode>(m);
            c.duration = 0.5f;
            // Curves run over 0 to 1 and are stretched to the duration: in 0.5 s the label rises
            // by 2 and fades from 1 to 0.
            c.curvePosition = Engine::Curve::Linear(0, 0, 1, 2);
            c.curveScale = Engine::Curve::Constant(0, 1, 1);
            c.curveAlpha = Engine::Curve::Linear(0, 1, 1, 0);
            c.colorText = Engine::Color(1, 0, 0, 1);
            numbers->modeConfigurations.push_back(c);
        }
    }
    std::vector<std::string> ShownTexts()
    {
        std::vector<std::string> out;
        // Hidden labels are told by their disabled canvas, so inactive objects are searched too.
        for (auto* item : numbers->GetObject()->GetComponentsInChildren<BattleUnitNumbersUIItem>(true))
            if (item->canvas()->Enabled()) out.push_back(item->label()->Text());
        return out;
    }

    Engine::Runtime runtime;
    Engine::Object* unit = nullptr;
    BattleUnitNumbersUI* numbers = nullptr;
};

TEST_F(FloatingNumbers, TextsRoundMidpointsToEvenAndSignPositivesOnRequest)
{
    Configure(false);
    struct Case
    {
        float value;
        Mode mode;
        int digits;
        bool plus;
        const char* text;
    };
    // Ties go to the even digit: 12.5 gives 12, 13.5 gives 14, and 0.25 with one digit gives 0.2.
    // The plus is for positive values, and Miss ignores both value and sign.
    const Case cases[] = {
        {12.5f, Mode::Damage, 0, false, "12"},  {13.5f, Mode::Damage, 0, false, "14"},
        {7, Mode::DamageCrit, 0, false, "7!"},  {0.25f, Mode::Heal, 1, true, "+0.2"},
        {-0.3f, Mode::Damage, 1, true, "-0.3"}, {0, Mode::Miss, 0, true, "Miss"},
        {5, Mode::Miss, 0, true, "Miss"}, {3, Mode::DamageOverTime, 0, true, "+3"},
    };
    for (const Case& c : cases)
    {
        numbers->addPlusToPositiveNumbers = c.plus;
        EXPECT_EQ(numbers->TextFor(c.value, c.mode, c.digits), c.text) << c.value;
    }
    numbers->addPlusToPositiveNumbers = false;
    numbers->Show(12.5f, Mode::Damage, 0);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{"12"});
}

TEST_F(FloatingNumbers, EachNumberBorrowsALabelUntilItsAnimationEnds)
{
    Configure(false);
    EXPECT_EQ(numbers->IdleLabelCount(), 1) << "the sample is the first pooled label";
    // The first number takes the sample and empties the pool; the other two need new copies.
    numbers->Show(1, Mode::Damage, 0);
    numbers->Show(2, Mode::DamageCrit, 0);
    numbers->Show(3, Mode::Heal, 0);
    EXPECT_EQ(numbers->IdleLabelCount(), 0);
    EXPECT_EQ(numbers->AnimationsInProgress(), 3);
    EXPECT_EQ(ShownTexts().size(), 3u);
    runtime.Step(0.1);
    // Now 0.35 s into an animation of 0.5 s, so the label is part of the way up and partly faded.
    runtime.Step(0.25);
    auto* first = numbers->GetObject()->GetComponentsInChildren<BattleUnitNumbersUIItem>(true).front();
    EXPECT_GT(first->transform()->LocalPosition().y, 0) << "rises along its curve";
    EXPECT_LT(first->group()->Alpha(), 1);
    const float x = first->transform()->LocalPosition().x;
    EXPECT_GE(x, -1);
    EXPECT_LE(x, 1);
    // The total of 0.65 s is past the end. The pool has grown from one label to three, since
    // copies are kept and not destroyed.
    runtime.Step(0.3);
    EXPECT_EQ(numbers->AnimationsInProgress(), 0);
    EXPECT_EQ(numbers->IdleLabelCount(), 3);
    EXPECT_TRUE(ShownTexts().empty());
}

TEST_F(FloatingNumbers, DeactivationReturnsTheLabelsHidden)
{
    Configure(false);
    numbers->Show(1, Mode::Damage, 0);
    numbers->Show(2, Mode::Damage, 0);
    runtime.Step(0.1);
    // Both animations are stopped 0.1 s in, and their labels must come back at once.
    unit->SetActive(false);
    EXPECT_EQ(numbers->AnimationsInProgress(), 0);
    EXPECT_EQ(numbers->IdleLabelCount(), 2);
    unit->SetActive(true);
    EXPECT_TRUE(ShownTexts().empty());
    // Long enough for both animations to have ended had they kept running.
    runtime.Step(1);
    EXPECT_EQ(numbers->IdleLabelCount(), 2) << "stopped tweens return nothing twice";
}

TEST_F(FloatingNumbers, SpareLabelsMadeBeforehandJoinTheUnitThatNeedsThemAndServeEveryCopy)
{
    Configure(false);
    numbers->WarmSpareLabels(2);
    numbers->WarmSpareLabels(2);
    Engine::Object* shelf = nullptr;
    // The shelf may be a root of the active or the persistent scene, and either scene may be
    // absent.
    for (Engine::Scene* scene : {runtime.ActiveScene(), runtime.PersistentScene()})
        for (Engine::Object* root : scene ? scene->Roots() : std::vector<Engine::Object*>())
            if (root->Name() == BattleUnitNumbersUI::ShelfName) shelf = root;
    ASSERT_NE(shelf, nullptr);
    EXPECT_FALSE(shelf->ActiveInHierarchy());
    EXPECT_EQ(numbers->SpareLabelCount(), 2) << "warming tops up to the count";
    EXPECT_EQ(shelf->GetComponentsInChildren<BattleUnitNumbersUIItem>(true).size(), 2u);
    EXPECT_TRUE(ShownTexts().empty()) << "spares wait off the unit, hidden";

    // A copy of the unit (as its pool makes them) takes from the same shelf.
    Engine::Object* other = runtime.Instantiate(*unit);
    // Counts the labels on both units and on the shelf, so moving one between them does not change
    // the sum.
    auto labelsMade = [&]
    {
        size_t n = 0;
        for (Engine::Object* root : {unit, other, shelf})
            n += root->GetComponentsInChildren<BattleUnitNumbersUIItem>(true).size();
        return n;
    };
    auto* copy = other->GetComponentInChildren<BattleUnitNumbersUI>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->SpareLabelCount(), 2);
    // Four so far: a sample on each unit and two spares.
    const size_t beforeShow = labelsMade();
    for (float v : {1.0f, 2.0f, 3.0f})
        numbers->Show(v, Mode::Damage, 0);
    // The first unit has used its sample and both spares. The copy's first number takes its own
    // sample, and its second finds the shelf empty, which makes the fifth label.
    copy->Show(4, Mode::Damage, 0);
    copy->Show(5, Mode::Damage, 0);
    EXPECT_EQ(numbers->AnimationsInProgress(), 3);
    EXPECT_EQ(copy->AnimationsInProgress(), 2);
    EXPECT_EQ(labelsMade(), beforeShow + 1) << "the spares first, then a copy of the sample";
    EXPECT_EQ(numbers->SpareLabelCount(), 0);
    EXPECT_EQ(ShownTexts().size(), 3u) << "the labels taken are the unit's own";
    runtime.Step(0.6);
    EXPECT_EQ(numbers->IdleLabelCount(), 3);
    EXPECT_EQ(copy->IdleLabelCount(), 2);
    for (auto* item : numbers->GetObject()->GetComponentsInChildren<BattleUnitNumbersUIItem>(true))
        EXPECT_FLOAT_EQ(item->transform()->LocalPosition().y, 2) << "each ran its curve to the end";

    // Leaving the battle, a unit keeps its sample and shelves the rest, the
    // label it was showing too.
    copy->Show(6, Mode::Damage, 0);
    // The unit owns three labels and shows one of them. Deactivation keeps one and shelves two,
    // and the copy's running number is not touched.
    numbers->Show(7, Mode::Damage, 0);
    unit->SetActive(false);
    EXPECT_EQ(numbers->IdleLabelCount(), 1);
    EXPECT_EQ(numbers->GetObject()->GetComponentsInChildren<BattleUnitNumbersUIItem>(true).size(), 1u);
    EXPECT_EQ(numbers->SpareLabelCount(), 2);
    unit->SetActive(true);
    EXPECT_EQ(labelsMade(), beforeShow + 1);
    EXPECT_TRUE(ShownTexts().empty());
    for (float v : {1.0f, 2.0f, 3.0f})
        numbers->Show(v, Mode::Damage, 0);
    EXPECT_EQ(labelsMade(), beforeShow + 1) << "the shelved labels serve again";
    EXPECT_EQ(ShownTexts().size(), 3u);
}

TEST_F(FloatingNumbers, ADoubleReturnIsRefusedAndAMissingModeShowsNothing)
{
    Engine::LogCapture log;
    Configure(false);
    // Drops the last configuration, mode 4.
    numbers->modeConfigurations.pop_back(); // no Miss
    numbers->Show(0, Mode::Miss, 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "BattleUnitNumbersUI.Show(4) mode has NO configuration!"));
    // The configuration is looked up before a label is taken, or the label is given back; either
    // way the pool is as it was.
    EXPECT_EQ(numbers->IdleLabelCount(), 1);
    auto* sample = numbers->GetObject()->Find("Label")->GetComponent<BattleUnitNumbersUIItem>();
    numbers->Show(1, Mode::Damage, 0);
    // This returns the sample for the first time, without a message. The second return below is
    // logged and leaves the pool at one, so a label cannot be handed out twice.
    unit->SetActive(false);
    EXPECT_EQ(log.Count("BattleNumbersDisplay label already contained!"), 0u);
    numbers->Return(sample);
    EXPECT_EQ(log.Count("BattleNumbersDisplay label already contained!"), 1u);
    EXPECT_EQ(numbers->IdleLabelCount(), 1);
}

} // namespace
