/*
 * Interprets wave formulas and derives checks, random picks and power estimates from them.
 * Validation and expansion are separate: ParseFormula judges a formula against a template count,
 * while GetFormulaValues expands whatever reads. Deserialized logs content problems and changes
 * nothing. Power estimates run from level to slot to template, and the slot validates its formula
 * before it indexes the templates.
 */
#include "config/levels/Level.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "config/Monster.h"
#include "platform/Guid.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Random.h"
#include "platform/Text.h"

namespace Data
{

namespace
{

// The pieces of a text split at a separator, empty pieces dropped.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    size_t start = 0;
    // With <=, a start equal to the size still gets a pass, which finds an empty piece and ends
    // the loop. "1,,3" gives "1" and "3"; "," gives nothing.
    while (start <= text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// False also when the text did not read as a number.
bool InRange(const std::optional<int32_t>& value, int32_t max)
{
    return value && *value >= 1 && *value <= max;
}

} // namespace

Level::WaveTemplate::WaveTemplate() : id(Engine::Guid::NewText()) {}

Level::FormulaState Level::ParseFormula(std::string_view formula, int32_t max)
{
    if (formula.empty()) return FormulaState::Empty;
    const auto pieces = Split(formula, splitComma);
    // Text made only of commas ends here as Error, unlike empty text, which is Empty.
    if (pieces.empty()) return FormulaState::Error;
    for (std::string_view piece : pieces)
    {
        if (piece.find(splitLine) == std::string_view::npos)
        {
            if (!InRange(Engine::Numbers::ParseInt32(piece), max)) return FormulaState::Error;
            continue;
        }
        const auto parts = Split(piece, splitLine);
        // Exactly two parts make a range: with max 5, "3-5" passes and "3-6" is an Error. Three
        // parts, as in "1-2-3", fail below.
        if (parts.size() == 2)
        {
            const auto first = Engine::Numbers::ParseInt32(parts[0]);
            const auto second = Engine::Numbers::ParseInt32(parts[1]);
            // A backward range allows no template: the pick from it would fail.
            if (!InRange(first, max) || !InRange(second, max) || *first > *second) return FormulaState::Error;
        }
        else if (parts.size() != 1 || !InRange(Engine::Numbers::ParseInt32(piece), max))
            return FormulaState::Error;
    }
    return FormulaState::OK;
}

// The slot's power estimate and the random pick share this expansion. "1,3-5,4" gives 1, 3, 4, 5.
std::vector<int32_t> Level::GetFormulaValues(std::string_view formula)
{
    std::vector<int32_t> values;
    auto add = [&values](int32_t value)
    {
        if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
    };
    for (std::string_view piece : Split(formula, splitComma))
    {
        const auto parts = Split(piece, splitLine);
        if (piece.find(splitLine) != std::string_view::npos && parts.size() == 2)
        {
            const auto first = Engine::Numbers::ParseInt32(parts[0]);
            const auto second = Engine::Numbers::ParseInt32(parts[1]);
            // The 64-bit counter lets a range ending at the largest int32 finish without overflow.
            // A backward range adds nothing.
            if (first && second)
                for (int64_t value = *first; value <= *second; ++value)
                    add(int32_t(value));
            continue;
        }
        if (const auto value = Engine::Numbers::ParseInt32(piece)) add(*value);
    }
    return values;
}

// The template count is not known here, so the caller must validate the formula first: "9" returns
// 8 however many templates exist.
int32_t Level::ExecuteFormulaAndGetRandomIndex(std::string_view formula)
{
    const auto values = GetFormulaValues(formula);
    if (values.empty())
    {
        Engine::Log::Error(Engine::Format(NoTemplateText, formula));
        return -1;
    }
    // The upper bound is exclusive, so the draw is a valid position. For "1,3-5", position 2 holds
    // 4 and the result is 3. Repeating a number in the formula does not raise its chance.
    return values[size_t(Engine::Random::Range(0, int32_t(values.size())))] - 1;
}

void Level::Deserialized()
{
    const auto count = int32_t(waveTemplates.size());
    for (size_t s = 0; s < waveSlots.size(); ++s)
    {
        const FormulaState state = ParseFormula(waveSlots[s].formula, count);
        if (state != FormulaState::OK)
            Engine::Log::Warning(Engine::Format(BadFormulaText, id, s, waveSlots[s].formula, state, count));
    }
    for (const auto& wave : waveTemplates)
        for (const auto& set : wave.monsters)
        {
            if (set.used && set.lanes == ::Lane::None)
                Engine::Log::Warning(Engine::Format(NoLaneText, id, wave.id));
            if (set.used && set.rangeMin > set.rangeMax)
                Engine::Log::Warning(Engine::Format(BadRangeText, id, wave.id, set.rangeMin, set.rangeMax));
            // The lane ring would leave no lane for every other pick.
            const int32_t lanes = std::popcount(uint32_t(set.lanes) & 15u);
            // With two lanes a limiter of 1 is accepted and 2 is reported. Zero lanes are left out
            // here.
            if (set.used && lanes > 0 && set.sequenceLimiter >= lanes)
                Engine::Log::Warning(Engine::Format(LimiterText, id, wave.id, set.sequenceLimiter, lanes));
        }
}

bool Level::IsBossLevel() const
{
    return std::any_of(waveSlots.begin(), waveSlots.end(),
                       [](const WaveSlot& slot) { return slot.HasFlag(WaveFlag::BossEncounter); });
}

void Level::CalculateMonstersPower(int32_t& min, int32_t& max) const
{
    min = 0;
    max = 0;
    // Each slot plays one template, so the level's bounds are the sums of the slots' bounds.
    for (const auto& slot : waveSlots)
    {
        int32_t slotMin = 0;
        int32_t slotMax = 0;
        slot.CalculateMonstersPower(*this, slotMin, slotMax);
        min += slotMin;
        max += slotMax;
    }
}

void Level::WaveSlot::CalculateMonstersPower(const Level& level, int32_t& min, int32_t& max) const
{
    min = 0;
    max = 0;
    // This check guarantees that every number below is within 1..size, which makes number - 1 a
    // valid index.
    if (ParseFormula(formula, int32_t(level.waveTemplates.size())) != FormulaState::OK) return;
    bool any = false;
    for (int32_t number : GetFormulaValues(formula))
    {
        int32_t templateMin = 0;
        int32_t templateMax = 0;
        level.waveTemplates[size_t(number - 1)].CalculateMonstersPower(templateMin, templateMax);
        // The first template sets both bounds; otherwise the initial 0 would always win as the
        // minimum. Templates of 10 to 20 and 5 to 30 give 5 and 30.
        min = any ? std::min(min, templateMin) : templateMin;
        max = any ? std::max(max, templateMax) : templateMax;
        any = true;
    }
}

void Level::WaveTemplate::CalculateMonstersPower(int32_t& min, int32_t& max) const
{
    min = 0;
    max = 0;
    for (const auto& set : monsters)
    {
        if (!set.used) continue;
        const auto& monster = set.monster.Get();
        // A set whose monster does not resolve adds nothing.
        if (!monster) continue;
        // A rating of 10 with a range of 2 to 4 adds 20 to min and 40 to max.
        min += monster->powerRating * set.rangeMin;
        max += monster->powerRating * set.rangeMax;
    }
}

} // namespace Data
