#include "RecordChecks.h"

#include <algorithm>
#include <cctype>

#include "config/battle/AIBehaviours.h"
#include "config/Balance.h"
#include "config/Configuration.h"
#include "config/DropEntity.h"
#include "config/Item.h"
#include "config/Monster.h"
#include "config/Tower.h"
#include "config/battle/Skill.h"
#include "config/battle/SkillCard.h"
#include "config/battle/SkillSet.h"
#include "config/battle/Talent.h"
#include "config/levels/Chapter.h"
#include "config/levels/Level.h"
#include "config/levels/LevelMutation.h"
#include "config/levels/WaveSkipSettings.h"
#include "config/battle/SkillTargetingOutlineSO.h"
#include "config/battle/SkillTargetingSlowTimeSettings.h"
#include "foundation/content/RecordKinds.h"
#include "platform/Text.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;

namespace
{

constexpr const char* UnknownMemberText = "unknown member of {0}";
constexpr const char* NotMappedText = "does not map as {0}: {1}";
constexpr const char* EmptyRequiredText = "required reference is empty";
constexpr const char* EmptySkinText = "required skin template is empty";
constexpr const char* MissingAtStartText = "missing; the game reads it when it creates a new player";

// The members of the configuration a new player's document is made from: the
// start amounts, the balance, the default tower and the initial drop tables.
constexpr const char* ReadAtStart[] = {"general.gold", "general.gems", "general.balance", "general.defaultTower",
                                       "items.initialItemsSources"};

// Member names that hold localisation keys in every record; skill cards also
// keep their row texts in "value".
constexpr const char* TextKeyMembers[] = {"title",      "description",       "desc",
                                           "titleSuper", "valuesDescription", "txtDescription",
                                           "txtCallToAction"};

template <class T> RecordFolder Folder(const char* folder, const char* name)
{
    return {folder, name, std::type_index(typeid(T))};
}

template <class T>
void CheckAs(const JSONNodePtr& root, const char* typeName, const RecordChecks::Fail& fail,
             const RecordChecks::Reference& reference)
{
    try
    {
        Kelvo::Content::RecordKinds::Read<T>(root);
    }
    catch (const JSONMappingException& e)
    {
        // Named by the member that failed, so the author finds it.
        fail(e.Path().empty() ? "(root)" : e.Path(), Engine::Format(NotMappedText, typeName, e.what()));
        return;
    }
    catch (const JSONException& e)
    {
        fail("(root)", Engine::Format(NotMappedText, typeName, e.what()));
        return;
    }
    Kelvo::Content::SchemaReport report;
    report.unknownKey = [&](const std::string& path, const std::string& key)
    { fail(path.empty() ? key : path + "." + key, Engine::Format(UnknownMemberText, typeName)); };
    report.badValue = fail;
    report.reference = reference;
    Kelvo::Content::RecordSchema::Check<T>(root, "", report);
}

bool IsEmptyRef(const JSONNodePtr& node)
{
    return RecordChecks::Guid(node).empty();
}

void TextKeysOf(const JSONNodePtr& node, const std::string& path, bool cardValues,
                std::vector<std::pair<std::string, std::string>>& out)
{
    if (!node) return;
    if (node->Type() == NodeType::Array)
    {
        for (int i = 0; i < node->Count(); ++i)
            TextKeysOf(node[i], path + "[" + std::to_string(i) + "]", cardValues, out);
        return;
    }
    if (node->Type() != NodeType::Object) return;
    for (const auto& [key, value] : *node->AsObject())
    {
        const std::string at = path.empty() ? key : path + "." + key;
        if (value && value->Type() == NodeType::String && !value->AsString().empty())
        {
            const bool textKey = std::any_of(std::begin(TextKeyMembers), std::end(TextKeyMembers),
                                             [&](const char* m) { return key == m; }) ||
                                 (cardValues && key == "value");
            if (textKey) out.emplace_back(at, value->AsString());
        }
        else
            TextKeysOf(value, at, cardValues, out);
    }
}

} // namespace

const std::vector<RecordFolder>& RecordChecks::Folders()
{
    static const std::vector<RecordFolder> folders = {
        Folder<Data::Monster>("Maelon/Data/Monsters/", "Monster"),
        Folder<Data::Skill>("Maelon/Data/Skills/", "Skill"),
        Folder<Data::Level>("Maelon/Data/Levels/", "Level"),
        Folder<Data::SkillSet>("Maelon/Data/SkillSets/", "SkillSet"),
        Folder<Data::Talent>("Maelon/Data/Talents/", "Talent"),
        Folder<Data::Configuration>("Maelon/Data/Configurations/", "Configuration"),
        Folder<Data::Balance>("Maelon/Data/Balance/", "Balance"),
        Folder<Data::Item>("Maelon/Data/Items/", "Item"),
        Folder<Data::Tower>("Maelon/Data/Towers/", "Tower"),
        Folder<Data::DropEntity>("Maelon/Data/DropEntities/", "DropEntity"),
        Folder<Data::Chapter>("Maelon/Data/Chapters/", "Chapter"),
        Folder<Data::SkillCard>("Maelon/Data/SkillCards/", "SkillCard"),
        Folder<Ravik::LevelMutation>("Maelon/Data/Mutations/", "LevelMutation"),
        Folder<Ravik::WaveSkipSettings>("Maelon/Data/WaveSkipSettings/", "WaveSkipSettings"),
        Folder<Data::AI>("Maelon/Data/AI/", "AI"),
        Folder<Ravik::SkillTargetingOutlineSO>("Maelon/Data/SkillTargetingOutlines/", "SkillTargetingOutlineSO"),
        Folder<Ravik::SkillTargetingSlowTimeSettings>("Maelon/Data/SkillTargetingSlowTime/",
                                                      "SkillTargetingSlowTimeSettings"),
    };
    return folders;
}

const RecordFolder* RecordChecks::FolderOfPath(std::string_view assetPath)
{
    for (const auto& folder : Folders())
        if (assetPath.starts_with(folder.folder)) return &folder;
    return nullptr;
}

const RecordFolder* RecordChecks::FolderOfType(std::type_index type)
{
    for (const auto& folder : Folders())
        if (folder.type == type) return &folder;
    return nullptr;
}

std::string RecordChecks::Guid(const JSONNodePtr& ref)
{
    if (!ref || ref->Type() != NodeType::Object) return {};
    const JSONNodePtr guid = ref->AsObject()->GetIfPresent("guid");
    if (!guid || guid->Type() != NodeType::String) return {};
    std::string text = guid->AsString();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void RecordChecks::Check(const RecordFolder& folder, const JSONNodePtr& root, const Fail& fail,
                         const Reference& reference)
{
    const auto type = folder.type;
    if (type == typeid(Data::Monster)) CheckAs<Data::Monster>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Skill)) CheckAs<Data::Skill>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Level)) CheckAs<Data::Level>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::SkillSet)) CheckAs<Data::SkillSet>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Talent)) CheckAs<Data::Talent>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Configuration)) CheckAs<Data::Configuration>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Balance)) CheckAs<Data::Balance>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Item)) CheckAs<Data::Item>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Tower)) CheckAs<Data::Tower>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::DropEntity)) CheckAs<Data::DropEntity>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::Chapter)) CheckAs<Data::Chapter>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::SkillCard)) CheckAs<Data::SkillCard>(root, folder.typeName, fail, reference);
    else if (type == typeid(Ravik::LevelMutation)) CheckAs<Ravik::LevelMutation>(root, folder.typeName, fail, reference);
    else if (type == typeid(Ravik::WaveSkipSettings))
        CheckAs<Ravik::WaveSkipSettings>(root, folder.typeName, fail, reference);
    else if (type == typeid(Data::AI)) CheckAs<Data::AI>(root, folder.typeName, fail, reference);
    else if (type == typeid(Ravik::SkillTargetingOutlineSO))
        CheckAs<Ravik::SkillTargetingOutlineSO>(root, folder.typeName, fail, reference);
    else if (type == typeid(Ravik::SkillTargetingSlowTimeSettings))
        CheckAs<Ravik::SkillTargetingSlowTimeSettings>(root, folder.typeName, fail, reference);

    // References and fields the game follows without asking.
    if (!root || root->Type() != NodeType::Object) return;
    if (type == typeid(Data::Configuration))
    {
        for (const char* path : ReadAtStart)
        {
            const std::string_view text = path;
            const size_t dot = text.find('.');
            const JSONNodePtr section = root->AsObject()->GetIfPresent(text.substr(0, dot));
            const JSONNodePtr member = section && section->Type() == NodeType::Object
                                           ? section->AsObject()->GetIfPresent(text.substr(dot + 1))
                                           : JSONNodePtr();
            if (!member || member->Type() == NodeType::Null) fail(path, MissingAtStartText);
        }
    }
    else if (type == typeid(Data::Monster))
    {
        const JSONNodePtr skin = root->AsObject()->GetIfPresent("skinTemplate");
        if (!skin || skin->Type() != NodeType::String || skin->AsString().empty()) fail("skinTemplate", EmptySkinText);
    }
    else if (type == typeid(Data::Tower))
    {
        if (IsEmptyRef(root->AsObject()->GetIfPresent("towerMonster"))) fail("towerMonster", EmptyRequiredText);
    }
    else if (type == typeid(Data::Chapter))
    {
        const JSONNodePtr lines = root->AsObject()->GetIfPresent("questlines");
        for (int q = 0; lines && lines->Type() == NodeType::Array && q < lines->Count(); ++q)
        {
            const JSONNodePtr quests = lines[q] ? lines[q]["quests"] : JSONNodePtr();
            for (int l = 0; quests && quests->Type() == NodeType::Array && l < quests->Count(); ++l)
                for (const char* field : {"level", "scene"})
                    if (IsEmptyRef(quests[l] ? quests[l][field] : JSONNodePtr()))
                        fail("questlines[" + std::to_string(q) + "].quests[" + std::to_string(l) + "]." + field,
                             EmptyRequiredText);
        }
    }
}

std::vector<std::pair<std::string, std::string>> RecordChecks::TextKeys(const RecordFolder& folder,
                                                                        const JSONNodePtr& root)
{
    std::vector<std::pair<std::string, std::string>> keys;
    TextKeysOf(root, "", folder.type == typeid(Data::SkillCard), keys);
    return keys;
}

} // namespace Ravik::ContentTool
