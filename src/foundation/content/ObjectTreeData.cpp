/*
 * Turns parsed JSON into live objects by recursion: one step creates an object, the next applies
 * its members, and that step calls the first again for each child. Problems are logged with a path
 * that grows on the way down, and the walk carries on with the next member, component or child.
 * Each entry point that builds holds a depth counter for as long as it runs, so work the factories
 * put off starts only when the outermost build ends. Scenes differ from templates in timing: their
 * text is parsed at registration, but their objects are made when the runtime calls the stored
 * function.
 */
#include "foundation/content/ObjectTreeData.h"

#include "foundation/content/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/engine/Runtime.h"

namespace Kelvo::Content
{

using namespace Kelvo::JSON;

namespace
{

const char* TypeName(const JSONNodePtr& node)
{
    // A null pointer means there is no node at all, which the messages keep apart from a JSON
    // null.
    if (!node)
        return "nothing";
    switch (node->Type())
    {
    case NodeType::Object: return "an object";
    case NodeType::Array: return "an array";
    case NodeType::String: return "a text";
    case NodeType::Number: return "a number";
    case NodeType::Bool: return "a boolean";
    case NodeType::Null: return "null";
    default: return "an unknown value";
    }
}

struct TreeReader
{
    // Only a view, so the text behind it must outlive the reader.
    std::string_view file;

    void Field(const std::string& path, std::string_view field, std::string_view problem) const
    {
        Engine::Log::Warning(Engine::Format(ObjectTreeData::ObjectFieldText, file, path, field, problem));
    }

    std::string Expected(const char* what, const JSONNodePtr& node) const
    {
        // A text where an axis should be gives "expected a number, found a text".
        return std::string("expected ") + what + ", found " + TypeName(node);
    }

    // {"x":..,"y":..,"z":..[,"w":..]}: each axis a number; a bad axis keeps its value.
    bool Axes(const JSONNodePtr& node, const std::string& path, std::string_view field, float* values,
              const char* const* names, int count) const
    {
        if (!node || node->Type() != NodeType::Object)
        {
            Field(path, field, Expected("an object of numbers", node));
            return false;
        }
        // A bad member clears the result but does not end the loop: {"x":3,"y":"up"} sets x,
        // reports y and returns false.
        bool ok = true;
        auto obj = node->AsObject();
        for (const auto& [key, value] : *obj)
        {
            // The index found in names is also the slot in values, so "z" writes values[2].
            // Reaching count means no name matched, as with "w" in a position.
            int i = 0;
            while (i < count && key != names[i])
                ++i;
            if (i == count)
            {
                Field(path, std::string(field) + "." + key, "unknown member, left out");
                ok = false;
            }
            else if (!value || value->Type() != NodeType::Number)
            {
                Field(path, std::string(field) + "." + key, Expected("a number", value));
                ok = false;
            }
            else
                values[i] = value->AsFloat();
        }
        return ok;
    }

    void Components(Engine::Object& object, const JSONNodePtr& list, const std::string& path) const
    {
        if (list->Type() != NodeType::Array)
        {
            Field(path, "components", Expected("an array of components", list));
            return;
        }
        for (int i = 0; i < list->Count(); ++i)
        {
            JSONNodePtr c = list[i];
            const std::string where = "components[" + std::to_string(i) + "]";
            if (!c || c->Type() != NodeType::Object)
            {
                Field(path, where, Expected("a component object", c));
                continue;
            }
            JSONNodePtr type = c["type"];
            if (!type || type->Type() != NodeType::String)
            {
                Field(path, where + ".type", Expected("a component type name", type));
                continue;
            }
            const std::string typeName = type->AsString();
            // Extra members are only warned about; the component is still created.
            for (const auto& [key, value] : *c->AsObject())
                if (key != "type" && key != "fields")
                    Engine::Log::Warning(
                        Engine::Format(ObjectTreeData::ComponentFieldText, file, path, typeName, key, "unknown member, left out"));
            const ComponentRegistry::Factory* factory = ComponentRegistry::Find(typeName);
            if (!factory)
            {
                Engine::Log::Warning(Engine::Format(ObjectTreeData::UnknownComponentText, file, path, typeName));
                continue;
            }
            JSONNodePtr fields = c["fields"];
            // Missing fields, or fields of the wrong kind, become an empty object, so the
            // component is still added and the factory gets a real node.
            if (!fields)
                fields = std::make_shared<JSONClass>();
            else if (fields->Type() != NodeType::Object)
            {
                Engine::Log::Warning(Engine::Format(ObjectTreeData::ComponentFieldText, file, path, typeName, "fields",
                                                    Expected("an object", fields)));
                fields = std::make_shared<JSONClass>();
            }
            // Copies: a factory may keep the report for work it does after the tree is built.
            auto report = [file = std::string(file), path, typeName](std::string_view field, std::string_view problem) {
                Engine::Log::Warning(Engine::Format(ObjectTreeData::ComponentFieldText, file, path, typeName, field, problem));
            };
            // A factory that throws costs only its own component: the error is logged and the loop
            // goes on to the next entry.
            try
            {
                if (!(*factory)(object, fields, report))
                    Engine::Log::Warning(Engine::Format(ObjectTreeData::ComponentFailedText, file, path, typeName,
                                                        "could not be added"));
            }
            catch (const std::exception& e)
            {
                Engine::Log::Warning(Engine::Format(ObjectTreeData::ComponentFailedText, file, path, typeName, e.what()));
            }
        }
    }

    void Into(Engine::Object& object, const JSONNodePtr& node, const std::string& path) const;

    // A child of parent, or (parent null) a root of scene or of the runtime's active scene.
    Engine::Object* Child(Engine::Runtime* runtime, Engine::Object* parent, const JSONNodePtr& node,
                          const std::string& parentPath, int index, Engine::Scene* scene = nullptr) const
    {
        if (!node || node->Type() != NodeType::Object)
        {
            // The object has no path yet, so the message points at its place in the list:
            // "objects[2]" for a root, "children[2]" below a parent.
            Field(parentPath.empty() ? "" : parentPath,
                  parentPath.empty() ? "objects[" + std::to_string(index) + "]" : "children[" + std::to_string(index) + "]",
                  Expected("an object", node));
            return nullptr;
        }
        std::string name(ObjectTreeData::DefaultObjectName);
        JSONNodePtr n = node["name"];
        // Used only to report an unusable name. Under "monster", a numeric name is reported at
        // "monster/GameObject", the name the object then gets.
        const std::string provisional = parentPath.empty() ? name : parentPath + "/" + name;
        if (n && n->Type() == NodeType::String)
            name = n->AsString();
        else if (n)
            Field(provisional, "name", Expected("a text", n));
        // With a scene given, neither runtime nor parent is touched, so both may be null. Children
        // never take this branch, because the recursive call leaves scene unset.
        Engine::Object* object = scene ? scene->CreateObject(name) : runtime->CreateObject(name, parent);
        Into(*object, node, parentPath.empty() ? name : parentPath + "/" + name);
        return object;
    }
};

// Members are applied as the loop meets them, except children and the active flag, which wait
// until it ends. Components are therefore added before any child exists, wherever "children"
// stands in the file.
void TreeReader::Into(Engine::Object& object, const JSONNodePtr& node, const std::string& path) const
{
    static const char* const xyz[] = {"x", "y", "z"};
    static const char* const xyzw[] = {"x", "y", "z", "w"};
    bool active = true;
    JSONNodePtr children;
    for (const auto& [key, value] : *node->AsObject())
    {
        if (key == "name")
            continue; // taken by the caller
        if (key == "active")
        {
            if (value && value->Type() == NodeType::Bool)
                active = value->AsBool();
            else
                Field(path, key, Expected("true or false", value));
        }
        else if (key == "layer")
        {
            if (value && value->Type() == NodeType::Number)
                object.SetLayer(value->AsInt());
            else
                Field(path, key, Expected("a layer number", value));
        }
        else if (key == "tag")
        {
            if (value && value->Type() == NodeType::String)
                object.SetTag(value->AsString());
            else
                Field(path, key, Expected("a text", value));
        }
        else if (key == "position" || key == "scale")
        {
            // Starting from the current value lets the data name only some axes: {"y":2} on a
            // scale of (1,1,1) gives (1,2,1). The result of Axes is ignored because the good axes
            // are applied even when another is bad.
            Engine::Vector3 v = key == "position" ? object.LocalPosition() : object.LocalScale();
            float axes[3] = {v.x, v.y, v.z};
            Axes(value, path, key, axes, xyz, 3);
            Engine::Vector3 r(axes[0], axes[1], axes[2]);
            if (key == "position")
                object.SetLocalPosition(r);
            else
                object.SetLocalScale(r);
        }
        else if (key == "rotation")
        {
            // Missing parts keep their current value here too, and nothing rescales the four:
            // {"y":1} on the identity passes (0,1,0,1), so a half turn about y must also give
            // "w":0.
            Engine::Quaternion q = object.LocalRotation();
            float axes[4] = {q.x, q.y, q.z, q.w};
            Axes(value, path, key, axes, xyzw, 4);
            object.SetLocalRotation(Engine::Quaternion(axes[0], axes[1], axes[2], axes[3]));
        }
        else if (key == "components")
            Components(object, value, path);
        else if (key == "children")
        {
            if (value && value->Type() == NodeType::Array)
                children = value;
            else
                Field(path, key, Expected("an array of objects", value));
        }
        else
            Field(path, key, "unknown member, left out");
    }
    // The runtime comes from the object itself, since a scene's roots are built with a null one.
    if (children)
        for (int i = 0; i < children->Count(); ++i)
            Child(&object.GetRuntime(), &object, children[i], path, i);
    // Switched off last, after its components and children are in place. An active flag of true
    // makes no call, so an object that was already off stays off.
    if (!active)
        object.SetActive(false);
}

// Null covers both text that does not parse and valid JSON that is not an object; either way an
// error has been logged.
JSONNodePtr ParseObject(std::string_view text, std::string_view file)
{
    try
    {
        JSONNodePtr root = JSONNode::Parse(text);
        if (root && root->Type() == NodeType::Object)
            return root;
        Engine::Log::Error(Engine::Format(ObjectTreeData::NotATreeText, file, "expected a JSON object"));
    }
    catch (const JSONException& e)
    {
        Engine::Log::Error(Engine::Format(ObjectTreeData::NotATreeText, file, e.what()));
    }
    return nullptr;
}

// While alive, a tree is being built; the outermost one runs the work the
// factories left for the finished tree.
class TreeBuild
{
public:
    TreeBuild() { ++Depth(); }
    ~TreeBuild()
    {
        // A build started inside another, for instance by a factory, only lowers the count from 2
        // to 1 and leaves the work to the outer one. The count is already 0 when that work runs,
        // so a tree it builds counts as outermost again.
        if (--Depth() != 0)
            return;
        // An exception leaving a destructor would end the program, so it is logged here.
        try
        {
            ComponentRegistry::RunAfterTree();
        }
        catch (const std::exception& e)
        {
            Engine::Log::Exception(e.what());
        }
    }
    TreeBuild(const TreeBuild&) = delete;
    TreeBuild& operator=(const TreeBuild&) = delete;

private:
    static int& Depth()
    {
        // One count for the whole process, not one per thread, so trees must not be built on
        // several threads at once.
        static int depth = 0;
        return depth;
    }
};

} // namespace

Engine::Object* ObjectTreeData::Build(Engine::Runtime& runtime, const JSONNodePtr& node, Engine::Object* parent,
                                      std::string_view file)
{
    // Destroyed on return, so the put-off work has run before the caller receives the object.
    TreeBuild build;
    TreeReader reader{file};
    std::string parentPath;
    // Walks up and puts each name in front: a parent "List" under "Panel" under "Canvas" gives
    // "Canvas/Panel/List".
    for (Engine::Object* p = parent; p; p = p->Parent())
        parentPath = parentPath.empty() ? p->Name() : p->Name() + "/" + parentPath;
    return reader.Child(&runtime, parent, node, parentPath, 0);
}

void ObjectTreeData::BuildInto(Engine::Object& object, const JSONNodePtr& node, std::string_view file,
                               const std::string& path)
{
    TreeBuild build;
    // The path serves the messages only; the object is not looked up by it.
    TreeReader{file}.Into(object, node, path);
}

Engine::Object* ObjectTreeData::RegisterTemplate(Engine::Runtime& runtime, const std::string& name,
                                                 std::string_view text, std::string_view file)
{
    // Parsed before the template is created, so a bad file leaves an earlier template of that name
    // alone.
    JSONNodePtr root = ParseObject(text, file);
    if (!root)
        return nullptr;
    Engine::Object* t = runtime.CreateTemplate(name);
    // Passing the name as the path makes a child "Skin" of "monster" appear as "monster/Skin" in
    // warnings.
    BuildInto(*t, root, file, name);
    return t;
}

bool ObjectTreeData::RegisterScene(Engine::Runtime& runtime, const std::string& path, std::string_view text,
                                   std::string_view file)
{
    JSONNodePtr root = ParseObject(text, file);
    if (!root)
        return false;
    JSONNodePtr objects = root["objects"];
    // A missing list is accepted and registers a scene that builds no objects.
    if (objects && objects->Type() != NodeType::Array)
    {
        Engine::Log::Error(Engine::Format(NotATreeText, file, "\"objects\" is not an array of objects"));
        return false;
    }
    // The stored function runs later, when the caller's text may be gone, so it keeps its own copy
    // of the file name. It also holds the parsed list, so building does not parse again.
    std::string fileName(file);
    runtime.RegisterScene(path, [objects, fileName](Engine::Scene& scene) {
        if (!objects)
            return;
        // One build spans all the roots, so put-off work starts only after the last of them
        // exists.
        TreeBuild build;
        TreeReader reader{fileName};
        for (int i = 0; i < objects->Count(); ++i)
            reader.Child(nullptr, nullptr, objects[i], "", i, &scene);
    });
    return true;
}

} // namespace Kelvo::Content
