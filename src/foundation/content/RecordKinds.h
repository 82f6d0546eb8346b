#pragma once
// Records of several kinds behind one declared base (a level mutation is an
// effect-based or a stats mutation): the file names its kind in its "type"
// member, and every reader of content (the asset system, the content tool,
// tests) maps it as that kind through this one registry. A base declares its
// kinds in a static member
//
//     static void DeclareKinds(Kelvo::Content::RecordKinds::List<Base>& kinds)
//     { kinds.Add<Base>("Base"); kinds.Add<KindA>("KindA"); ... }
//
// which the registry calls once, on first use, so no start-up call is needed.
// A file without "type" is the base itself (when the base is one of its own
// kinds); a kind the base does not declare is a mapping error naming the kind.

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <typeindex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "foundation/json/Deserializer.h"
#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONException.h"
#include "foundation/json/Record.h"
#include "foundation/json/Serializer.h"
#include "foundation/json/Tools.h"
#include "platform/Text.h"

namespace Kelvo::Content
{

// What a check of a record file against its declared type finds: members the
// type does not have, values the game cannot use (a real that is not a finite
// number), and the references it holds with the record type each field
// declares (a reference field type says `using Referenced = U;`).
struct SchemaReport
{
    std::function<void(const std::string& path, const std::string& key)> unknownKey;
    std::function<void(const std::string& path, const std::string& problem)> badValue;
    std::function<void(const std::string& path, const JSON::JSONNodePtr& reference, std::type_index declared)>
        reference;
};

class RecordSchema
{
  public:
    // Walks the tree as a T, reporting through `report`.
    template <class T>
    static void Check(const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report);

  private:
    static constexpr const char* NotFiniteText = "{0} is not a finite number";

    template <class V>
    static void Value(const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report);
    static void Real(const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report);
};

class RecordKinds
{
  public:
    static constexpr const char* TypeKey = "type";

    // Raised for a "type" the base does not declare (or that is not a text).
    class UnknownKindException : public JSON::JSONException
    {
      public:
        using JSON::JSONException::JSONException;
    };

    template <class Base> class List
    {
      public:
        struct Kind
        {
            std::string name;
            const std::type_info* type;
            std::function<std::shared_ptr<Base>(const JSON::JSONNodePtr&)> read;
            std::function<JSON::JSONNodePtr(const Base&)> write;
            std::function<void(const JSON::JSONNodePtr&, const std::string&, const SchemaReport&)> check;
        };

        template <class K> void Add(std::string name)
        {
            static_assert(std::is_base_of_v<Base, K>, "a kind derives from its base");
            kinds.push_back({std::move(name), &typeid(K),
                             [](const JSON::JSONNodePtr& node) -> std::shared_ptr<Base>
                             { return JSON::Deserializer::Deserialize<K>(node); },
                             [](const Base& record) { return JSON::Serializer::Serialize(static_cast<const K&>(record)); },
                             [](const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report)
                             {
                                 // The kind's name is a member of the file, not of the kind.
                                 SchemaReport inner = report;
                                 inner.unknownKey = [&](const std::string& at, const std::string& key)
                                 {
                                     if ((at != path || key != TypeKey) && report.unknownKey) report.unknownKey(at, key);
                                 };
                                 RecordSchema::Check<K>(node, path, inner);
                             }});
        }
        const std::vector<Kind>& Kinds() const { return kinds; }

      private:
        std::vector<Kind> kinds;
    };

    // Whether Base declares kinds.
    template <class Base> static constexpr bool IsPolymorphic = requires(List<Base>& list) { Base::DeclareKinds(list); };

    template <class Base> static const List<Base>& KindsOf()
    {
        static const List<Base> list = []
        {
            List<Base> made;
            if constexpr (IsPolymorphic<Base>) Base::DeclareKinds(made);
            return made;
        }();
        return list;
    }

    // The stored kind names of Base, in declaration order.
    template <class Base> static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const auto& kind : KindsOf<Base>().Kinds()) names.push_back(kind.name);
        return names;
    }

    // The record of the kind the tree's "type" names; the plain mapping for a
    // base without kinds. Null for a JSON null or no tree. Raises
    // UnknownKindException for a kind Base does not declare.
    template <class Base> static std::shared_ptr<Base> Read(const JSON::JSONNodePtr& node)
    {
        if constexpr (!IsPolymorphic<Base>)
            return JSON::Deserializer::Deserialize<Base>(node);
        else
        {
            if (!node || node->Type() != JSON::NodeType::Object) return JSON::Deserializer::Deserialize<Base>(node);
            const JSON::JSONNodePtr type = node->AsObject()->GetIfPresent(TypeKey);
            const auto& kinds = KindsOf<Base>().Kinds();
            if (!type)
            {
                for (const auto& kind : kinds)
                    if (*kind.type == typeid(Base)) return kind.read(node);
                throw UnknownKindException(std::string("no record kind (\"") + TypeKey + "\") given");
            }
            const std::string name = type->Type() == JSON::NodeType::String ? type->AsString() : type->ToString();
            for (const auto& kind : kinds)
                if (kind.name == name && type->Type() == JSON::NodeType::String) return kind.read(node);
            throw UnknownKindException("unknown record kind [" + name + "]");
        }
    }

    // The record's members with its kind's "type" in front (the plain mapping
    // for a base without kinds, or a kind that is not declared).
    template <class Base> static JSON::JSONNodePtr Write(const Base& record)
    {
        if constexpr (IsPolymorphic<Base>)
            for (const auto& kind : KindsOf<Base>().Kinds())
                if (*kind.type == typeid(record))
                {
                    JSON::JSONNodePtr members = kind.write(record);
                    auto result = std::make_shared<JSON::JSONClass>();
                    result->Add(TypeKey, JSON::JSONNodePtr(kind.name));
                    members->Iterate([&](const JSON::JSONKey& key, const JSON::JSONNodePtr& value)
                                     { result->Add(key.name, value); });
                    return result;
                }
        return JSON::Serializer::Serialize(record);
    }

    // The stored name of the record's kind; empty for a base without kinds.
    template <class Base> static std::string NameOf(const Base& record)
    {
        for (const auto& kind : KindsOf<Base>().Kinds())
            if (*kind.type == typeid(record)) return kind.name;
        return {};
    }
};

template <class V>
void RecordSchema::Value(const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report)
{
    using Tools = JSON::Tools;
    if (!node || node->Type() == JSON::NodeType::Null) return;
    if constexpr (requires { typename V::Referenced; })
    {
        if (report.reference) report.reference(path, node, std::type_index(typeid(typename V::Referenced)));
        Check<V>(node, path, report);
    }
    else if constexpr (JSON::Detail::OptionalTraits<V>::value || JSON::Detail::SharedTraits<V>::value ||
                       JSON::Detail::UniqueTraits<V>::value)
    {
        using Inner = std::remove_cvref_t<decltype(*std::declval<V&>())>;
        Value<Inner>(node, path, report);
    }
    else if constexpr (Tools::IsList<V>)
    {
        if (node->Type() != JSON::NodeType::Array) return;
        for (int i = 0; i < node->Count(); ++i)
            Value<typename V::value_type>(node[i], path + "[" + std::to_string(i) + "]", report);
    }
    else if constexpr (Tools::IsRecord<V>)
        Check<V>(node, path, report);
    else if constexpr (std::is_floating_point_v<V>)
        Real(node, path, report);
}

inline void RecordSchema::Real(const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report)
{
    // NaN and the infinities read (as numbers or texts) and then poison every
    // value computed from them.
    if (!report.badValue || (node->Type() != JSON::NodeType::Number && node->Type() != JSON::NodeType::String))
        return;
    try
    {
        if (!std::isfinite(node->AsDouble()))
            report.badValue(path, Engine::Format(NotFiniteText, node->Type() == JSON::NodeType::String
                                                                    ? node->ToString()
                                                                    : node->AsString()));
    }
    catch (const JSON::JSONException&)
    {
        // A text that is no number at all is the mapping's error.
    }
}

template <class T>
void RecordSchema::Check(const JSON::JSONNodePtr& node, const std::string& path, const SchemaReport& report)
{
    if (!node || node->Type() != JSON::NodeType::Object) return;
    if constexpr (RecordKinds::IsPolymorphic<T>)
    {
        // The kind's own members, once: the kind walks itself without dispatching again.
        static thread_local int depth = 0;
        if (depth == 0)
        {
            const JSON::JSONNodePtr type = node->AsObject()->GetIfPresent(RecordKinds::TypeKey);
            for (const auto& kind : RecordKinds::KindsOf<T>().Kinds())
                if (type ? type->Type() == JSON::NodeType::String && kind.name == type->AsString()
                         : *kind.type == typeid(T))
                {
                    ++depth;
                    kind.check(node, path, report);
                    --depth;
                    return;
                }
            return; // an unknown kind is the mapping's error
        }
    }
    std::set<std::string, std::less<>> known;
    if constexpr (RecordKinds::IsPolymorphic<T>) known.emplace(RecordKinds::TypeKey);
    const auto object = node->AsObject();
    JSON::ForEachMember<T>(
        [&](const auto& member)
        {
            using Member = std::remove_cvref_t<decltype(member)>;
            if constexpr (Member::reads)
            {
                known.emplace(member.key);
                const JSON::JSONNodePtr child = object->GetIfPresent(member.key);
                Value<std::remove_cvref_t<typename Member::Type>>(
                    child, path.empty() ? std::string(member.key) : path + "." + std::string(member.key), report);
            }
        });
    for (const auto& [key, value] : *object)
        if (!known.count(key) && report.unknownKey) report.unknownKey(path, key);
}

} // namespace Kelvo::Content
