#pragma once
// Fills a mapped record (a component, a content record) from a JSON object
// member by member, through the record mapping, and reports every member it
// cannot take instead of giving up on the whole record: a value the mapping
// cannot convert, a list or record given a node of another kind, a member the
// record does not have. A member that fails keeps its current value.

#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "foundation/content/ComponentRegistry.h"
#include "foundation/json/Deserializer.h"
#include "foundation/json/Record.h"
#include "platform/engine/Object.h"

namespace Kelvo::Content
{

class RecordFields
{
public:
    static constexpr std::string_view UnknownFieldText = "unknown field, left out";

    template <class T>
    static void Apply(T& record, const JSON::JSONNodePtr& fields, const ComponentRegistry::FieldReport& report);

    // Registers component type T under `typeName`: the factory adds a T and
    // applies the component's fields through the mapping.
    template <class T>
    static void RegisterComponent(std::string typeName)
    {
        ComponentRegistry::Register(std::move(typeName),
                                    [](Engine::Object& object, const JSON::JSONNodePtr& fields,
                                       const ComponentRegistry::FieldReport& report) -> Engine::Component* {
                                        T* component = object.template AddComponent<T>();
                                        Apply(*component, fields, report);
                                        return component;
                                    });
    }

private:
    template <class V>
    static const char* KindProblem(const JSON::JSONNodePtr& node)
    {
        using JSON::NodeType;
        using Tools = JSON::Tools;
        if (!node || node->Type() == NodeType::Null)
            return nullptr;
        if constexpr (Tools::IsList<V>)
            return node->Type() == NodeType::Array ? nullptr : "expected an array";
        else if constexpr (Tools::IsDictionary<V>)
            return node->Type() == NodeType::Object ? nullptr : "expected an object";
        else if constexpr (Tools::IsRecord<V>)
            return node->Type() == NodeType::Object ? nullptr : "expected an object";
        else if constexpr (Tools::IsValue<V>())
            return node->Type() == NodeType::Object || node->Type() == NodeType::Array ? "expected a single value"
                                                                                      : nullptr;
        else
            return nullptr;
    }
};

template <class T>
void RecordFields::Apply(T& record, const JSON::JSONNodePtr& fields, const ComponentRegistry::FieldReport& report)
{
    using namespace Kelvo::JSON;
    JSONClassPtr object = fields ? fields->AsObject() : JSONClassPtr();
    if (!object)
        return;
    std::set<std::string, std::less<>> known;
    ForEachMember<T>([&](const auto& member) {
        using Member = std::remove_cvref_t<decltype(member)>;
        if constexpr (Member::reads)
        {
            known.emplace(member.key);
            JSONNodePtr child = object->GetIfPresent(member.key);
            if (child == nullptr)
                return;
            using V = std::remove_cvref_t<typename Member::Type>;
            if (const char* problem = KindProblem<V>(child))
            {
                report(member.key, problem);
                return;
            }
            try
            {
                if constexpr (Member::isField && Tools::IsValue<V>())
                    member.Ref(record) = Deserializer::ReadValue<V>(child);
                else if constexpr (Member::isField)
                    Deserializer::Read(child, member.Ref(record));
                else
                {
                    V value{};
                    if constexpr (Tools::IsValue<V>())
                        value = Deserializer::ReadValue<V>(child);
                    else
                        Deserializer::Read(child, value);
                    member.Set(record, std::move(value));
                }
            }
            catch (const JSONException& e)
            {
                report(member.key, ErrorText(e));
            }
        }
    });
    for (const auto& [key, value] : *object)
        if (!known.count(key))
            report(key, UnknownFieldText);
    if constexpr (std::is_base_of_v<IFeedback, T>)
        static_cast<IFeedback&>(record).Deserialized();
}

} // namespace Kelvo::Content
