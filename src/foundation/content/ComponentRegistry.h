#pragma once
// Component types that templates and scenes written as data may name. Each
// type registers itself under its name at start-up with a factory that adds
// the component to an object and fills its fields from the component's JSON
// "fields" object, reporting every field it cannot take (the rest are kept at
// their defaults). Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/JSON.h"

namespace Engine
{
class Component;
class Object;
} // namespace Engine

namespace Kelvo::Content
{

class ComponentRegistry
{
public:
    // Reports one field that could not be taken: its name and what was wrong.
    using FieldReport = std::function<void(std::string_view field, std::string_view problem)>;
    // Adds the component to the object and applies the fields (an object node,
    // possibly empty). Returns the component, or null when it could not be added.
    using Factory = std::function<Engine::Component*(Engine::Object& object, const JSON::JSONNodePtr& fields,
                                                     const FieldReport& report)>;

    // Replaces an earlier registration of the same name.
    static void Register(std::string typeName, Factory factory);
    static void Unregister(std::string_view typeName);
    // The factory of a registered name, or null.
    static const Factory* Find(std::string_view typeName);
    static bool IsRegistered(std::string_view typeName) { return Find(typeName) != nullptr; }
    // Every registered name, in name order.
    static std::vector<std::string> Names();

    // Work a factory leaves until the whole tree it is part of is built: a
    // component that refers to a child object finds it only then, since an
    // object's components are added before its children. Run in order by the
    // tree builder when the outermost tree is complete.
    static void AfterTree(std::function<void()> work);
    // Runs and clears the queued work (the tree builder calls it).
    static void RunAfterTree();

private:
    static std::map<std::string, Factory, std::less<>>& Entries();
    static std::vector<std::function<void()>>& Pending();
};

} // namespace Kelvo::Content
