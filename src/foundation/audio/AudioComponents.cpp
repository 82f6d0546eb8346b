/*
 * Turns data-written fields into live audio components, through factories that
 * RegisterAudioComponents hands to the ComponentRegistry under their type names. A factory adds
 * its component first, then walks the fields: plain values are set at once, and a wrong or unknown
 * field is reported and skipped without giving up the component. Paths to audio sources can't be
 * resolved while the object is still being built, so they are kept and looked up in an AfterTree
 * callback. Mixer groups are made during the walk itself, which has them ready when the callback
 * routes the sources.
 */
#include "foundation/audio/AudioComponents.h"

#include <string>
#include <utility>
#include <vector>

#include "foundation/audio/AudioManager.h"
#include "foundation/audio/AudioManagerLoader.h"
#include "foundation/audio/AudioRandomPlay.h"
#include "foundation/content/ComponentRegistry.h"
#include "foundation/content/RecordFields.h"
#include "platform/Text.h"
#include "platform/engine/Object.h"

namespace Ravik
{

namespace
{

using Kelvo::Content::ComponentRegistry;
using Kelvo::JSON::JSONNodePtr;
using Kelvo::JSON::NodeType;

// Passed to the report together with the field's name. The loading goes on after each of them,
// with the field keeping its default.
constexpr const char* ExpectedText = "expected a text";
constexpr const char* ExpectedNumberText = "expected a number";
constexpr const char* ExpectedBoolText = "expected true or false";
constexpr const char* ExpectedMixerText = "expected {\"name\":..., \"exposed\":{parameter: decibels, ...}}";
constexpr const char* NoMixerText = "a group needs the component's mixer, left out";
constexpr const char* NoSourceText = "no AudioSource on the object [{0}], left out";

// A null node counts as the wrong type, so callers may test a value without checking the pointer
// first.
bool IsText(const JSONNodePtr& node)
{
    return node && node->Type() == NodeType::String;
}
bool IsNumber(const JSONNodePtr& node)
{
    return node && node->Type() == NodeType::Number;
}

// Returns null only when the node is not an object; the caller then refuses the groups too, as
// they have no mixer to live in. Bad members inside the object are reported but still leave a
// usable mixer.
std::shared_ptr<Engine::AudioMixer> ReadMixer(const JSONNodePtr& node, const ComponentRegistry::FieldReport& report)
{
    if (!node || node->Type() != NodeType::Object)
    {
        report("mixer", ExpectedMixerText);
        return nullptr;
    }
    // Stays when "name" is absent or is not a text.
    std::string name = "AudioMixer";
    std::vector<std::pair<std::string, float>> exposed;
    for (const auto& [key, value] : *node->AsObject())
    {
        if (key == "name" && IsText(value))
            name = value->AsString();
        else if (key == "exposed" && value && value->Type() == NodeType::Object)
        {
            // One bad level drops only its own parameter. With
            // {"volumeMusic":0,"volumeSFX":"loud"} the mixer exposes volumeMusic, and the report
            // names mixer.exposed.volumeSFX.
            for (const auto& [parameter, level] : *value->AsObject())
                if (IsNumber(level))
                    exposed.emplace_back(parameter, level->AsFloat());
                else
                    report("mixer.exposed." + parameter, ExpectedNumberText);
        }
        else if (key == "name" || key == "exposed")
            report("mixer." + key, ExpectedMixerText);
        else
            report("mixer." + key, Kelvo::Content::RecordFields::UnknownFieldText);
    }
    return Engine::AudioMixer::Create(std::move(name), std::move(exposed));
}

// The AudioSource on the object at `path` below `root` ("" is root itself).
Engine::AudioSource* SourceAt(Engine::Object& root, const std::string& path)
{
    // A path that leads nowhere and an object without an AudioSource both end as null, so callers
    // report them alike.
    Engine::Object* object = path.empty() ? &root : root.Find(path);
    return object ? object->GetComponent<Engine::AudioSource>() : nullptr;
}

// Works in three steps whose order matters: the mixer, then the members including the groups made
// in that mixer, then the sources once the tree is complete. The manager is returned whatever was
// reported on the way.
Engine::Component* AddAudioManager(Engine::Object& object, const JSONNodePtr& fields,
                                   const ComponentRegistry::FieldReport& report)
{
    auto* manager = object.AddComponent<AudioManager>();
    auto members = fields->AsObject();
    // The mixer first: the groups are made in it, whatever the members' order.
    std::shared_ptr<Engine::AudioMixer> mixer;
    if (JSONNodePtr m = members->GetIfPresent("mixer"))
        mixer = ReadMixer(m, report);
    // A source field waiting for its lookup. The field name is kept because it later decides
    // between music and effects and names the field in a report.
    struct Link
    {
        std::string field;
        std::string path;
    };
    std::vector<Link> links;
    for (const auto& [key, value] : *members)
    {
        // Points at the manager's member that the key names, or is null for other keys, so the
        // four group fields share one branch below.
        std::shared_ptr<Engine::AudioMixerGroup>* group = key == "amg_master"       ? &manager->amg_master
                                                          : key == "amg_music"      ? &manager->amg_music
                                                          : key == "amg_sfx"        ? &manager->amg_sfx
                                                          : key == "amg_sfx_battle" ? &manager->amg_sfx_battle
                                                                                    : nullptr;
        // Already read above; without this skip it would be reported as an unknown field.
        if (key == "mixer")
            continue;
        if (group)
        {
            if (!IsText(value))
                report(key, ExpectedText);
            else if (!mixer)
                report(key, NoMixerText);
            else
                *group = Engine::AudioMixer::CreateGroup(mixer, value->AsString());
        }
        else if (key == "src_music" || key == "src_sfx")
        {
            // An empty text is a valid path here and means the manager's own object.
            if (IsText(value))
                links.push_back({key, value->AsString()});
            else
                report(key, ExpectedText);
        }
        else if (key == "rowVolumeMin" || key == "rowVolumeMax")
        {
            if (IsNumber(value))
                (key == "rowVolumeMin" ? manager->rowVolumeMin : manager->rowVolumeMax) = value->AsFloat();
            else
                report(key, ExpectedNumberText);
        }
        else if (key == "enableLogs")
        {
            if (value && value->Type() == NodeType::Bool)
                manager->enableLogs = value->AsBool();
            else
                report(key, ExpectedBoolText);
        }
        else
            report(key, Kelvo::Content::RecordFields::UnknownFieldText);
    }
    // The callback runs after this function has returned, so links and report are captured by
    // value, and the manager through a handle that tells whether it still exists. For
    // "src_sfx":"SFX" it looks up the object SFX below the manager, stores its AudioSource in
    // src_sfx and routes it to amg_sfx. As the members were all read before, the order of src_ and
    // amg_ fields in the data doesn't matter.
    if (!links.empty())
        ComponentRegistry::AfterTree([handle = Engine::Handle<AudioManager>(manager), links, report] {
            AudioManager* m = handle.Get();
            if (!m)
                return;
            for (const Link& link : links)
            {
                Engine::AudioSource* source = SourceAt(*m->GetObject(), link.path);
                if (!source)
                {
                    // One missing source doesn't stop the other from being linked.
                    report(link.field, Engine::Format(NoSourceText, link.path));
                    continue;
                }
                const bool music = link.field == "src_music";
                (music ? m->src_music : m->src_sfx) = source;
                // Routed as the manager expects: music and effects through their own groups.
                source->SetOutputGroup(music ? m->amg_music : m->amg_sfx);
            }
        });
    return manager;
}

// Sets the scale at once and leaves the source for later. A "clips" field would be reported as
// unknown, so the list must be filled by code before the component can play.
Engine::Component* AddAudioRandomPlay(Engine::Object& object, const JSONNodePtr& fields,
                                      const ComponentRegistry::FieldReport& report)
{
    auto* player = object.AddComponent<AudioRandomPlay>();
    for (const auto& [key, value] : *fields->AsObject())
    {
        if (key == "volumeScale")
        {
            if (IsNumber(value))
                player->volumeScale = value->AsFloat();
            else
                report(key, ExpectedNumberText);
        }
        else if (key == "source")
        {
            if (!IsText(value))
            {
                report(key, ExpectedText);
                continue;
            }
            // Delayed because the path may lead to a child that isn't built yet. The path is
            // copied as a string, so the callback doesn't depend on the JSON node.
            ComponentRegistry::AfterTree(
                [handle = Engine::Handle<AudioRandomPlay>(player), path = value->AsString(), report] {
                    AudioRandomPlay* p = handle.Get();
                    if (!p)
                        return;
                    if (Engine::AudioSource* source = SourceAt(*p->GetObject(), path))
                        p->source = source;
                    else
                        report("source", Engine::Format(NoSourceText, path));
                });
        }
        else
            report(key, Kelvo::Content::RecordFields::UnknownFieldText);
    }
    return player;
}

} // namespace

void RegisterAudioComponents()
{
    ComponentRegistry::Register("AudioManager", AddAudioManager);
    ComponentRegistry::Register("AudioManagerLoader",
                                [](Engine::Object& object, const JSONNodePtr& fields,
                                   const ComponentRegistry::FieldReport& report) -> Engine::Component* {
                                    // The loader takes no fields, so whatever is given is
                                    // reported, yet the component is still added.
                                    for (const auto& [key, value] : *fields->AsObject())
                                        report(key, Kelvo::Content::RecordFields::UnknownFieldText);
                                    return object.AddComponent<AudioManagerLoader>();
                                });
    ComponentRegistry::Register("AudioRandomPlay", AddAudioRandomPlay);
}

} // namespace Ravik
