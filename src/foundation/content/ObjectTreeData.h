#pragma once
// Templates and scenes written as data: JSON object trees built into engine
// objects. One object node:
//
//   {"name":"monster","active":true,"layer":11,"tag":"Untagged",
//    "position":{"x":0,"y":0,"z":0},"rotation":{"x":0,"y":0,"z":0,"w":1},
//    "scale":{"x":1,"y":1,"z":1},
//    "components":[{"type":"Health","fields":{"maxHp":100}}],
//    "children":[ ...object nodes... ]}
//
// Every member is optional (name "GameObject", active, layer 0, tag
// "Untagged", the identity transform, no components, no children). A scene file is
// {"name":"Start","objects":[ ...root object nodes... ]}; a template file is one
// object node, registered under the template's name (its root takes that name).
//
// Components are created through the ComponentRegistry by their type name.
// Bad data never stops the load: an unknown component type, a member of the
// wrong type or an unknown member is logged as one warning line naming the
// file, the object's path in the tree ("monster/Skin"), the component and the
// field, and is left out (the field keeps its default); everything else loads.

#include <string>
#include <string_view>

#include "foundation/json/JSON.h"

namespace Engine
{
class Object;
class Runtime;
class Scene;
} // namespace Engine

namespace Kelvo::Content
{

class ObjectTreeData
{
public:
    static constexpr std::string_view DefaultObjectName = "GameObject";

    // Warning lines: {0} file, {1} object path, then the component type and field.
    static constexpr std::string_view ObjectFieldText = "{0}: object [{1}] field [{2}]: {3}";
    static constexpr std::string_view ComponentFieldText = "{0}: object [{1}] component [{2}] field [{3}]: {4}";
    static constexpr std::string_view UnknownComponentText =
        "{0}: object [{1}] component [{2}]: unknown component type, left out";
    static constexpr std::string_view ComponentFailedText = "{0}: object [{1}] component [{2}]: {3}";
    // Error line for a file that is no tree at all: {0} file, {1} what.
    static constexpr std::string_view NotATreeText = "{0}: not an object tree: {1}";

    // Builds one object node (and its subtree) as the last child of parent, or as
    // a root of the runtime's active scene when parent is null.
    static Engine::Object* Build(Engine::Runtime& runtime, const JSON::JSONNodePtr& node, Engine::Object* parent,
                                 std::string_view file);
    // Builds one object node into the given object (its name stays as it is).
    static void BuildInto(Engine::Object& object, const JSON::JSONNodePtr& node, std::string_view file,
                          const std::string& path);

    // Parses a template file and registers it under `name` (replacing an earlier
    // one). Null, after an error line, when the text is not a JSON object.
    static Engine::Object* RegisterTemplate(Engine::Runtime& runtime, const std::string& name, std::string_view text,
                                            std::string_view file);
    // Parses a scene file and registers it under `path` (loadable by the path or
    // by its last segment). False, after an error line, when the text is not a
    // scene; a bad object inside is reported when the scene is built.
    static bool RegisterScene(Engine::Runtime& runtime, const std::string& path, std::string_view text,
                              std::string_view file);
};

} // namespace Kelvo::Content
