/*
 * Converts in both directions between plain JSON trees and trees in which every value is wrapped
 * in an object keyed by its type. FromNode and ToJValue handle one value each and call the object
 * and array methods for nested ones, so the recursion goes as deep as the data. A value that
 * cannot be converted comes back as a null pointer, and the containers leave it out instead of
 * failing as a whole. Numbers travel as text and get their type back in NumberNode.
 */
#include "online/AttributeValueJSONConverter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "foundation/json/Decimal.h"

#include "platform/Text.h"

namespace Kelvo::JSON
{

namespace
{

template <class T>
bool ParseWhole(const std::string& text, T& out)
{
    // The whole text must be used up: "1.5" read as an integer stops at the point and is refused,
    // as are "12a" and an empty text. from_chars ignores the locale, so only a point separates
    // decimals.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// The number ladder: 32-bit, 64-bit, unsigned 64-bit, then the narrowest real
// that keeps the stored value: a single only when it holds the value exactly
// (1.5, 0.25), a double when its 15 digits give the stored value back (0.1,
// 3.14159265358979), else a decimal. A pulled save thus reads back as written.
JSONNodePtr NumberNode(const std::string& text)
{
    // The order gives the smallest fitting type: 2147483647 stays 32-bit, 2147483648 becomes
    // 64-bit, and 9223372036854775808 fits only the unsigned type.
    if (int32_t i; ParseWhole(text, i)) return std::make_shared<JSONData>(i);
    if (int64_t l; ParseWhole(text, l)) return std::make_shared<JSONData>(l);
    if (uint64_t u; ParseWhole(text, u)) return std::make_shared<JSONData>(u);
    const std::optional<Decimal> exact = Decimal::Parse(text);
    if (double d; ParseWhole(text, d))
    {
        // The float is widened for the comparison: 1.5 survives, but 0.1 as a float is about
        // 0.1000000015 and so moves on to the double test.
        if (float f; ParseWhole(text, f) && static_cast<double>(f) == d) return std::make_shared<JSONData>(f);
        const std::optional<Decimal> kept = Decimal::FromDouble(d, 15);
        // For 0.12345678901234567 the 15 digits give 0.123456789012346, which differs from the
        // exact value, so the decimal is used. If either decimal is missing there is nothing to
        // compare and the double is taken.
        if (!exact || !kept || *kept == *exact) return std::make_shared<JSONData>(d);
    }
    if (exact) return std::make_shared<JSONData>(*exact);
    return nullptr;
}

JSONClassPtr Attribute(const char* type, JSONNodePtr value)
{
    auto attribute = std::make_shared<JSONClass>();
    attribute->Set(type, std::move(value));
    return attribute;
}

} // namespace

JSONClassPtr AttributeValueJSONConverter::FromJObject(const JSONClassPtr& object)
{
    auto map = std::make_shared<JSONClass>();
    if (!object) return map;
    // A member without a converted value is left out. A JSON null is not such a case: it becomes
    // {"NULL":true} and keeps its key.
    for (const auto& [key, node] : *object)
        if (auto value = FromNode(node)) map->Set(key, value);
    return map;
}

JSONArrayPtr AttributeValueJSONConverter::FromJArray(const JSONArrayPtr& array)
{
    auto list = std::make_shared<JSONArray>();
    if (!array) return list;
    // Skipping an element closes the gap, so the elements after it move to lower indexes.
    for (int i = 0; i < array->Count(); ++i)
        if (auto value = FromNode(array->At(i))) list->Add(value);
    return list;
}

JSONClassPtr AttributeValueJSONConverter::FromNode(const JSONNodePtr& node)
{
    if (!node) return nullptr;
    switch (node->Type())
    {
    // An object {"a":[1]} becomes {"M":{"a":{"L":[{"N":"1"}]}}}.
    case NodeType::Object: return Attribute("M", FromJObject(node->AsObject()));
    case NodeType::Array: return Attribute("L", FromJArray(node->AsArray()));
    default: return FromJValue(node);
    }
}

JSONClassPtr AttributeValueJSONConverter::FromJValue(const JSONNodePtr& data)
{
    // Data must not be null. FromNode has checked this, but a direct caller has to do so itself.
    switch (data->Type())
    {
    case NodeType::String: return Attribute("S", std::make_shared<JSONData>(data->AsString()));
    case NodeType::Number:
    {
        std::string text = data->AsString();
        // A number's text may carry a decimal comma. "1,5" is stored as "1.5", the only form
        // NumberNode can read back as a real.
        std::replace(text.begin(), text.end(), ',', '.');
        return Attribute("N", std::make_shared<JSONData>(text));
    }
    case NodeType::Bool: return Attribute("BOOL", std::make_shared<JSONData>(data->AsBool()));
    case NodeType::Null: return Attribute("NULL", std::make_shared<JSONData>(true));
    default:
        std::printf("%s\n", Engine::Format("Error: FromJValue({0}) data.Type[{1}]", data->ToString(),
                                           static_cast<int32_t>(data->Type()))
                                .c_str());
        return nullptr;
    }
}

JSONClassPtr AttributeValueJSONConverter::ToJObject(const JSONClassPtr& attributes)
{
    auto object = std::make_shared<JSONClass>();
    if (!attributes) return object;
    for (const auto& [key, attribute] : *attributes)
        if (auto node = ToJValue(attribute->AsObject())) object->Set(key, node);
    return object;
}

JSONArrayPtr AttributeValueJSONConverter::ToJArray(const JSONArrayPtr& attributes)
{
    auto array = std::make_shared<JSONArray>();
    if (!attributes) return array;
    for (int i = 0; i < attributes->Count(); ++i)
        if (auto node = ToJValue(attributes->At(i)->AsObject())) array->Add(node);
    return array;
}

JSONNodePtr AttributeValueJSONConverter::ToJValue(const JSONClassPtr& attribute)
{
    if (!attribute) return nullptr;
    // The first type key found in this order decides, and any others in the same object are
    // ignored.
    if (auto m = attribute->GetIfPresent("M")) return ToJObject(m->AsObject());
    if (auto l = attribute->GetIfPresent("L")) return ToJArray(l->AsArray());
    if (auto b = attribute->GetIfPresent("BOOL")) return std::make_shared<JSONData>(b->AsBool());
    // This returns a default-made data node, not a null pointer, so ToJObject keeps the key.
    // {"NULL":false} falls through to the checks below.
    if (auto n = attribute->GetIfPresent("NULL"); n && n->AsBool()) return std::make_shared<JSONData>();
    // An empty number text is passed over here, so a later key can still give the value.
    if (auto n = attribute->GetIfPresent("N"); n && !n->AsString().empty())
    {
        if (auto number = NumberNode(n->AsString())) return number;
        std::printf("Error: ValueIterate() could NOT covert to NUMBER!\nValueIterate() could NOT covert to any type!\n");
        return nullptr;
    }
    // Only presence counts, so an empty string is a valid value.
    if (auto s = attribute->GetIfPresent("S")) return std::make_shared<JSONData>(s->AsString());
    // Sets come back as ordinary arrays, so converting the result again gives "L" and not "NS" or
    // "SS". An empty set is passed over and ends at the message below.
    if (auto ns = attribute->GetIfPresent("NS"); ns && ns->Count() > 0)
    {
        auto array = std::make_shared<JSONArray>();
        for (int i = 0; i < ns->Count(); ++i)
        {
            // One bad entry is reported and skipped while the rest are kept, so the array can be
            // shorter than the set, or even empty.
            if (auto number = NumberNode(ns->At(i)->AsString()))
                array->Add(number);
            else
                std::printf("%s\n", Engine::Format("Error: ValueIterate() value[{0}] could NOT covert a number in "
                                                   "numbers list.",
                                                   ns->At(i)->AsString())
                                        .c_str());
        }
        return array;
    }
    if (auto ss = attribute->GetIfPresent("SS"); ss && ss->Count() > 0)
    {
        auto array = std::make_shared<JSONArray>();
        for (int i = 0; i < ss->Count(); ++i) array->Add(std::make_shared<JSONData>(ss->At(i)->AsString()));
        return array;
    }
    std::printf("ValueIterate() could NOT covert to any type!\n");
    return nullptr;
}

} // namespace Kelvo::JSON
