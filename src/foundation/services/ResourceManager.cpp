/*
 * Turns a content kind and a name into a load path and makes scene copies of loaded templates. The
 * header's function templates build the path with FullPath, hand it to ContentLoader, and pass the
 * loaded template with that path to InstantiateTemplate. The path travels along only so that
 * errors can name the content.
 */
#include "foundation/services/ResourceManager.h"

#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace Kelvo
{

std::string ResourceManager::Path(ResourceType type)
{
    switch (type)
    {
    case ResourceType::MonsterSkin: return "Maelon/Templates/MonsterSkins";
    case ResourceType::Projectile_SkillTargeting: return "Maelon/Templates/Projectiles_SkillTargeting";
    case ResourceType::Projectile_SkillCast: return "Maelon/Templates/Projectiles_SkillCast";
    case ResourceType::Projectile_Effect: return "Maelon/Templates/Projectiles_Effect";
    case ResourceType::MiscTemplate: return "Maelon/Templates/Misc";
    case ResourceType::MonsterSpawnEffect: return "Maelon/Templates/MonsterSpawnEffects";
    case ResourceType::Monster: return "Maelon/Data/Monsters";
    case ResourceType::Skill: return "Maelon/Data/Skills";
    case ResourceType::Level: return "Maelon/Data/Levels";
    case ResourceType::SkillSet: return "Maelon/Data/SkillSets";
    case ResourceType::Talent: return "Maelon/Data/Talents";
    case ResourceType::Configuration: return "Maelon/Data/Configurations";
    case ResourceType::Balance: return "Maelon/Data/Balance";
    case ResourceType::Item: return "Maelon/Data/Items";
    case ResourceType::Tower: return "Maelon/Data/Towers";
    case ResourceType::DropEntity: return "Maelon/Data/DropEntities";
    case ResourceType::Chapter: return "Maelon/Data/Chapters";
    case ResourceType::SkillCard: return "Maelon/Data/SkillCards";
    case ResourceType::MiscData: return "Maelon/Data/Misc";
    case ResourceType::Language: return "Maelon/Data/Language";
    case ResourceType::Textures: return "Maelon/Textures";
    case ResourceType::MiscTextures: return "Maelon/Textures/Misc";
    case ResourceType::Scenes: return "Maelon/Scenes";
    }
    // A number outside the enum, such as 3, ends here. FullPath then yields just "/" and the name.
    return {};
}

std::string ResourceManager::FullPath(std::string_view name, ResourceType type)
{
    // The name "Wolf" with kind Monster gives "Maelon/Data/Monsters/Wolf". The name goes in as it
    // is, so it may hold subfolders.
    return Engine::Format(PathFormat, Path(type), name);
}

Engine::Object* ResourceManager::InstantiateTemplate(Engine::Object* templateObject, const std::string& path)
{
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // A missing template and an absent runtime share this branch and its message. Asynchronous
    // loads rely on it too, as their completion may pass null here.
    if (!templateObject || !runtime)
    {
        Engine::Log::Error(Engine::Format(InstantiateNotFoundText, path));
        return nullptr;
    }
    return runtime->Instantiate(*templateObject);
}

void ResourceManager::LogNoComponent(const std::string& path, const char* typeName)
{
    Engine::Log::Error(Engine::Format(NoComponentText, path, typeName));
}

} // namespace Kelvo
