/*
 * Wraps a second skill inside an effect and turns a put-on into a cast of it. The constructor
 * settles whether that skill exists, PutOn checks that it exists and is ready before choosing the
 * cast by targeting, and the destructor releases it.
 */
#include "battle/model/BattleEffectSkill.h"

#include <unordered_set>

#include "battle/model/BattleMonster.h"
#include "battle/model/BattleSkill.h"
#include "config/battle/Skill.h"
#include "foundation/services/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace BattleCore
{

BattleEffectSkill::BattleEffectSkill(std::shared_ptr<const Data::Effect> info, BattleSkill* parentSkill,
                                     BattleMonster* caster)
    : BattleEffect(std::move(info), parentSkill, caster)
{
    // Both early returns leave nested null, the state that PutOn reports.
    if (SkillID().empty()) return;
    auto definition = Kelvo::ResourceManager::Load<Data::Skill>(SkillID(), Kelvo::ResourceType::Skill);
    if (!definition) return;
    nested = std::make_unique<BattleSkill>(definition, caster);
    nested->SetSourceSkillEffect(this);
}

BattleEffectSkill::~BattleEffectSkill()
{
    if (nested) nested->Release();
}

void BattleEffectSkill::PutOn(BattleMonster& target, int32_t castId)
{
    (void)castId;
    if (!nested)
    {
        // One line per definition, not per hit: a chain that fires every
        // attack would otherwise fill the log.
        static std::unordered_set<const Data::Effect*> reported;
        // insert().second is true only the first time this definition's address goes in, and the
        // static set is shared by all effects of this class.
        if (reported.insert(&InfoReadOnly()).second)
            Engine::Log::Error(Engine::Format(NoNestedSkillText, IDRow(), SkillID()));
        return;
    }
    if (!nested->IsReady()) return;
    switch (nested->targeting())
    {
    case Data::SkillTargeting::AutoSelf:
    case Data::SkillTargeting::AutoTarget: nested->CastAuto(&target); break;
    case Data::SkillTargeting::Point:
        // Without a transform there is no position to aim at, so nothing is cast.
        if (Engine::Object* at = target.transform()) nested->Cast(at->Position());
        break;
    case Data::SkillTargeting::Target: nested->Cast(&target); break;
    case Data::SkillTargeting::Free: nested->CastAuto(nullptr); break;
    }
}

} // namespace BattleCore
