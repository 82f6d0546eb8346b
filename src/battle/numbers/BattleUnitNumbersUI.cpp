/*
 * Turns each value given to Show into a label that is animated for the duration of its mode. Show
 * takes a label and a Running record, starts a tween that moves, scales and fades the label, and
 * keeps the record in animationsInProgress; Finished or OnDeactivate later returns both. Labels
 * come from the unit's own stack first, then from the spares shared with its copies, and last from
 * a fresh copy of the sample. A label's inStack flag must match its presence in stackPool, because
 * Return refuses a label whose flag is set.
 */
#include "battle/numbers/BattleUnitNumbersUI.h"

#include <algorithm>
#include <cmath>

#include "foundation/services/LL.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace BattleCore
{

namespace
{
// Scales up, rounds to a whole number and scales back: 2.5 with 0 digits gives 2, 3.5 gives 4, and
// 0.125 with 2 digits gives 0.12.
float RoundToEven(float value, int32_t digits)
{
    const double scale = std::pow(10.0, digits);
    // nearbyint under the default rounding mode sends midpoints to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) * scale) / scale);
}
} // namespace

// Shares the spares with the original but not its sample handle, idle labels or running numbers;
// sampleLooked starts false, so the copy looks for the sample under its own object.
BattleUnitNumbersUI::BattleUnitNumbersUI(const BattleUnitNumbersUI& other)
    : Component(other), radius(other.radius), addPlusToPositiveNumbers(other.addPlusToPositiveNumbers),
      txtMiss(other.txtMiss), sample(other.sample), modeConfigurations(other.modeConfigurations),
      damageCriticalFormat(other.damageCriticalFormat), spares(other.spares)
{
    animationsInProgress.reserve(InitialCapacity);
}

void BattleUnitNumbersUI::OnCreate()
{
    if (!sample.empty()) FindSample();
}

void BattleUnitNumbersUI::FindSample()
{
    if (sampleLooked) return;
    // Set before the search, so a missing sample is logged once and not searched for again.
    sampleLooked = true;
    animationsInProgress.reserve(InitialCapacity);
    stackPool.reserve(InitialCapacity);
    Engine::Object* sampleObject = sample.empty() ? nullptr : GetObject()->Find(sample);
    BattleUnitNumbersUIItem* item = sampleObject ? sampleObject->GetComponent<BattleUnitNumbersUIItem>() : nullptr;
    if (!item)
    {
        Engine::Log::Error(Engine::Format(NoSampleText, sample));
        return;
    }
    sampleItem = item;
    Return(item);
}

// Null only when there is neither an idle label, a spare nor a sample to copy; Show then drops the
// number.
BattleUnitNumbersUIItem* BattleUnitNumbersUI::Take()
{
    FindSample();
    while (!stackPool.empty())
    {
        BattleUnitNumbersUIItem* item = stackPool.back().Get();
        stackPool.pop_back();
        // The handle outlived its label, so it is dropped and the next one tried.
        if (!item) continue;
        item->inStack = false;
        if (Engine::Canvas* c = item->canvas()) c->SetEnabled(true);
        return item;
    }
    BattleUnitNumbersUIItem* item = TakeSpare();
    if (item)
        item->GetObject()->SetParent(GetObject(), false);
    else
    {
        BattleUnitNumbersUIItem* original = sampleItem.Get();
        if (!original) return nullptr;
        Engine::Object* copy = GetObject()->GetRuntime().Instantiate(*original->GetObject(), GetObject());
        item = copy->GetComponent<BattleUnitNumbersUIItem>();
    }
    // A warmed spare waits with its canvas off, so it must be switched on here as a pooled label
    // is above.
    if (item && item->canvas()) item->canvas()->SetEnabled(true);
    return item;
}

// The label returned still sits under the inactive shelf; the caller has to move it to its own
// object.
BattleUnitNumbersUIItem* BattleUnitNumbersUI::TakeSpare()
{
    auto& labels = spares->labels;
    while (!labels.empty())
    {
        BattleUnitNumbersUIItem* item = labels.back().Get();
        labels.pop_back();
        if (item) return item;
    }
    return nullptr;
}

int32_t BattleUnitNumbersUI::SpareLabelsFor(int32_t units)
{
    constexpr int32_t UnitsUnderFire = 32;
    constexpr int32_t LabelsEach = 4;
    // 10 units give 40 labels, 50 units give 128, and a negative count gives 0.
    return std::clamp(units, 0, UnitsUnderFire) * LabelsEach;
}

void BattleUnitNumbersUI::ShelveExtraLabels()
{
    Engine::Object* shelf = spares->shelf.Get();
    if (!shelf) return;
    BattleUnitNumbersUIItem* own = sampleItem.Get();
    // Compacts the stack in place: kept never passes i, so no unread handle is overwritten.
    size_t kept = 0;
    for (size_t i = 0; i < stackPool.size(); ++i)
    {
        BattleUnitNumbersUIItem* item = stackPool[i].Get();
        if (!item) continue;
        if (item == own)
        {
            stackPool[kept++] = stackPool[i];
            continue;
        }
        // Take clears the flag only for labels from the stack, so one shelved with it set would
        // later be refused by Return.
        item->inStack = false;
        item->GetObject()->SetParent(shelf, false);
        spares->labels.push_back(stackPool[i]);
    }
    stackPool.resize(kept);
}

void BattleUnitNumbersUI::WarmSpareLabels(int32_t count)
{
    FindSample();
    BattleUnitNumbersUIItem* original = sampleItem.Get();
    if (!original || count <= 0) return;
    Engine::Runtime& runtime = GetObject()->GetRuntime();
    Engine::Object* shelf = spares->shelf.Get();
    if (!shelf)
    {
        // Off: the spares take no part in the frame until a unit takes one.
        shelf = runtime.CreateObject(ShelfName);
        shelf->SetActive(false);
        spares->shelf = Engine::Handle<Engine::Object>(shelf);
        // These handles belong to a shelf that no longer exists, so the new one starts with an
        // empty list.
        spares->labels.clear();
    }
    auto& labels = spares->labels;
    // Dead handles would count towards the total below and leave too few usable spares.
    std::erase_if(labels, [](const auto& h) { return !h; });
    labels.reserve(static_cast<size_t>(count));
    // count is a total, not an addition: with 25 spares left and a count of 40, 15 are made.
    while (static_cast<int32_t>(labels.size()) < count)
    {
        Engine::Object* copy = runtime.Instantiate(*original->GetObject(), shelf);
        BattleUnitNumbersUIItem* item = copy ? copy->GetComponent<BattleUnitNumbersUIItem>() : nullptr;
        if (!item) return;
        item->inStack = false;
        if (Engine::Canvas* canvas = item->canvas()) canvas->SetEnabled(false);
        labels.emplace_back(item);
    }
    // Records for the numbers of the spares and of as many units' own labels.
    spares->records.reserve(2 * labels.size());
    // Tops up idle records only, so 40 spares lead to at least 80 of them; those of running
    // numbers are not counted.
    while (spares->records.size() < 2 * labels.size())
        spares->records.push_back(std::make_unique<Running>());
}

void BattleUnitNumbersUI::Return(BattleUnitNumbersUIItem* item)
{
    if (!item) return;
    if (item->inStack)
    {
        Engine::Log::Error(AlreadyContainedText);
        return;
    }
    if (Engine::Canvas* c = item->canvas()) c->SetEnabled(false);
    item->inStack = true;
    stackPool.emplace_back(item);
}

// The first entry with the mode wins. Running numbers keep this pointer, so modeConfigurations
// must not be changed while any are in progress.
const BattleUnitNumbersUI::ModeConfiguration* BattleUnitNumbersUI::Configuration(Mode mode) const
{
    for (const auto& c : modeConfigurations)
        if (c.mode == mode) return &c;
    return nullptr;
}

std::string BattleUnitNumbersUI::TextFor(float value, Mode mode, int32_t roundDigits) const
{
    // The sign test below uses the rounded value, so 0.04 at one digit becomes 0 and gets no plus.
    const float r = RoundToEven(value, roundDigits);
    std::string text;
    if (mode == Mode::Miss)
        text = Kelvo::Localization::LL::Get(txtMiss);
    else if (mode == Mode::DamageCrit)
        text = Engine::Format(damageCriticalFormat, r);
    else
        text = Engine::Numbers::General(r);
    // A miss shows no number, so never a sign.
    if (addPlusToPositiveNumbers && r > 0 && mode != Mode::Miss) text = PlusText + text;
    return text;
}

void BattleUnitNumbersUI::Show(float value, Mode mode, int32_t roundDigits)
{
    // Checked before Take, so a mode without a configuration costs no label.
    const ModeConfiguration* config = Configuration(mode);
    if (!config)
    {
        Engine::Log::Error(Engine::Format(NoConfigurationText, static_cast<int32_t>(mode)));
        return;
    }
    BattleUnitNumbersUIItem* item = Take();
    if (!item) return;
    if (Engine::TextLabel* label = item->label())
    {
        label->SetText(TextFor(value, mode, roundDigits));
        label->SetColor(config->colorText);
    }
    // With radius 2 and offsets from -1 to 1, x falls between -2 and 2 and stays fixed for the
    // whole animation.
    const float x = radius * Engine::Random::Range(config->offsetXMin, config->offsetXMax);
    std::unique_ptr<Running> record;
    if (spares->records.empty())
        record = std::make_unique<Running>();
    else
    {
        record = std::move(spares->records.back());
        spares->records.pop_back();
    }
    // The record stays at the same heap address when its unique_ptr moves, so the callbacks can
    // hold this pointer.
    Running* running = record.get();
    running->item = Engine::Handle<BattleUnitNumbersUIItem>(item);
    running->x = x;
    running->config = config;
    running->tween = Engine::Tween::To(0, 1, config->duration);
    running->tween.SetEase(Engine::Ease::InSine)
        .SetLink(GetObject())
        .OnStep(
            [running](double t)
            {
                BattleUnitNumbersUIItem* it = running->item.Get();
                // The label may be destroyed while its tween runs; the step then does nothing.
                if (!it) return;
                const float f = static_cast<float>(t);
                const ModeConfiguration& c = *running->config;
                it->transform()->SetLocalPosition(Engine::Vector3(running->x, c.curvePosition.Evaluate(f), 0));
                const float s = c.curveScale.Evaluate(f);
                it->transform()->SetLocalScale(Engine::Vector3(s, s, s));
                if (Engine::CanvasGroup* g = it->group()) g->SetAlpha(c.curveAlpha.Evaluate(f));
            })
        .OnComplete([this, running] { Finished(running); });
    animationsInProgress.push_back(std::move(record));
}

// Finds the record by address and takes it out of the list before returning its label and
// stripping it for reuse by the whole family.
void BattleUnitNumbersUI::Finished(Running* running)
{
    for (size_t i = 0; i < animationsInProgress.size(); ++i)
        if (animationsInProgress[i].get() == running)
        {
            std::unique_ptr<Running> done = std::move(animationsInProgress[i]);
            animationsInProgress.erase(animationsInProgress.begin() + static_cast<std::ptrdiff_t>(i));
            Return(done->item.Get());
            done->item = {};
            done->tween = {};
            spares->records.push_back(std::move(done));
            return;
        }
}

void BattleUnitNumbersUI::OnDeactivate()
{
    // Stopped where they stand, and the labels go back hidden: a unit reused
    // from its pool would otherwise lose them for good, still shown. The list
    // keeps its room for the unit's next life; each record leaves it before
    // its tween is stopped, so nothing finishes it twice.
    for (size_t i = 0; i < animationsInProgress.size(); ++i)
    {
        std::unique_ptr<Running> r = std::move(animationsInProgress[i]);
        r->tween.Kill(false);
        Return(r->item.Get());
        r->item = {};
        r->tween = {};
        spares->records.push_back(std::move(r));
    }
    // Only the null pointers left by the moves remain here.
    animationsInProgress.clear();
    // Must come last, so that the labels just returned to the stack are shelved too.
    ShelveExtraLabels();
}

} // namespace BattleCore
