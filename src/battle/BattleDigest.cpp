/*
 * Reduces the battle's units to one 64-bit number and writes such numbers as hex. State walks
 * bodies in list order with a fresh digest and feeds texts and raw value bytes into one running
 * hash. The order of the Add and AddBits calls is therefore part of the result: moving, adding or
 * dropping one changes the digest of an unchanged battle.
 */
#include "battle/BattleDigest.h"

#include "battle/model/BattleEffect.h"
#include "battle/model/BattleEffectSlot.h"
#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "battle/skin/BattleUnitSkin3D.h"
#include "config/Monster.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Object.h"
#include "platform/math/Quaternion.h"

namespace BattleCore
{

void BattleDigest::Add(std::string_view text)
{
    for (unsigned char c : text)
        Byte(c);
    // The closing zero marks where a text ends: without it "ab" then "c" would fold the same bytes
    // as "a" then "bc".
    Byte(0);
}

uint64_t BattleDigest::State()
{
    BattleDigest d;
    for (const BattleMonster* unit : BattleMonster::bodies)
    {
        // A unit without a definition still folds the closing zero of an empty text.
        d.Add(unit->info() ? unit->info()->id : std::string());
        d.Add(unit->ID());
        d.AddBits(static_cast<int32_t>(unit->Team()));
        // Floats are folded by their bits, so the smallest difference counts, and 0.0 differs from
        // -0.0.
        d.AddBits(unit->HPFraction());
        d.AddBits(unit->ManaFraction());
        d.AddBits(unit->HPMaxFloat());
        d.AddBits(unit->ManaMaxFloat());
        d.AddBits(unit->IsDead());
        d.AddBits(unit->IsSilenced());
        d.AddBits(unit->IsStunned());
        d.AddBits(unit->SilenceCount());
        d.AddBits(unit->ResistSilenceSum());
        // Embodied units: where they stand, where they face, what their skin plays.
        if (const Engine::Object* body = unit->transform())
        {
            const Engine::Vector3 p = body->Position();
            const Engine::Quaternion q = body->Rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
                d.AddBits(f);
            if (auto* skin = body->GetComponentInChildren<BattleUnitSkin3D>())
                if (const Engine::Animator* anim = skin->anim())
                {
                    d.Add(anim->CurrentStateName());
                    d.AddBits(anim->GetCurrentAnimatorStateInfo().normalizedTime);
                }
        }
        auto slot = [&d](const BattleEffectSlot& s) {
            d.Add(s.effect->IDRow());
            d.AddBits(s.castId);
            d.AddBits(s.timeLeft);
            d.AddBits(s.enabled);
        };
        for (int32_t i = 0; i < unit->EffectsPassiveCount(); ++i)
            slot(unit->GetEffectPassiveAt(i));
        for (int32_t i = 0; i < unit->EffectsLinkedCount(); ++i)
            slot(unit->GetEffectLinkedAt(i));
        for (int32_t i = 0; i < unit->SkillsActiveCount(); ++i)
        {
            const BattleSkill* skill = unit->SkillByIndex(i);
            d.Add(skill->ID());
            d.AddBits(skill->castId());
            d.AddBits(skill->Cooldown());
        }
        // No pick, and below no target, folds as an empty text.
        d.Add(unit->PickedSkill() ? unit->PickedSkill()->ID() : std::string());
        d.Add(unit->Target() ? unit->Target()->ID() : std::string());
        for (float f : {unit->TargetPoint.x, unit->TargetPoint.y, unit->TargetPoint.z})
            d.AddBits(f);
    }
    return d.Value();
}

std::string BattleDigest::Hex(uint64_t value)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    // Fills from the right, one hex digit per four bits: 0x1f puts 'f' at index 15 and '1' at 14,
    // and the rest stay '0'.
    for (size_t i = 16; i-- > 0; value >>= 4)
        text[i] = digits[value & 0xf];
    return text;
}

} // namespace BattleCore
