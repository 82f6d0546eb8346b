/*
 * Reads a bundle layout from JSON text and answers which bundle an asset path belongs to. Parse
 * checks the shape of each entry through Reader, which appends every problem to the caller's error
 * list, and then checks dependencies once all names are known. It goes on past a bad entry so that
 * one run reports as much as possible, but returns a layout only if it added no error. BundleFor
 * then searches the include paths of that layout.
 */
#include "BundleLayout.h"

#include <set>

#include "foundation/json/JSON.h"
#include "platform/content/ContentPath.h"

namespace Ravik::ContentTool
{

using namespace Kelvo::JSON;

namespace
{

// Typed reads that report a mismatch with its place. It holds references, so the file name and
// error list must outlive it.
struct Reader
{
    const std::string& file;
    std::vector<std::string>& errors;

    void Fail(const std::string& where, const std::string& what) { errors.push_back(file + ": " + where + ": " + what); }

    // An absent key is accepted and leaves out untouched, so the caller's default stands; only a
    // value of the wrong type is an error.
    bool Bool(const JSONNodePtr& obj, const char* key, const std::string& where, bool& out)
    {
        JSONNodePtr n = obj[key];
        if (!n)
            return true;
        if (n->Type() != NodeType::Bool)
        {
            Fail(where + "." + key, "expected true or false");
            return false;
        }
        out = n->AsBool();
        return true;
    }

    // Unlike Bool and Texts, this treats a missing node as an error, which is what makes a
    // bundle's name mandatory.
    bool Text(const JSONNodePtr& n, const std::string& where, std::string& out)
    {
        if (!n || n->Type() != NodeType::String)
        {
            Fail(where, "expected a text");
            return false;
        }
        out = n->AsString();
        return true;
    }

    bool Texts(const JSONNodePtr& obj, const char* key, const std::string& where, std::vector<std::string>& out)
    {
        JSONNodePtr n = obj[key];
        if (!n)
            return true;
        if (n->Type() != NodeType::Array)
        {
            Fail(where + "." + key, "expected an array of texts");
            return false;
        }
        bool ok = true;
        for (int i = 0; i < n->Count(); ++i)
        {
            std::string s;
            // The index goes into the place, as in "bundles[0].areas[3]". A bad element does not
            // stop the loop, and the good ones around it are still added.
            if (Text(n[i], where + "." + key + "[" + std::to_string(i) + "]", s))
                out.push_back(s);
            else
                ok = false;
        }
        return ok;
    }
};

// True for the include itself or anything beneath it. The slash test keeps matches on whole
// segments: "Data/Sk" covers "Data/Sk/x.json" but not "Data/Skills/x.json". The size comparison
// comes first so that the index stays inside path.
bool Covers(std::string_view include, std::string_view path)
{
    if (path == include)
        return true;
    return path.size() > include.size() && path.substr(0, include.size()) == include && path[include.size()] == '/';
}

} // namespace

std::optional<BundleLayout> BundleLayout::Parse(std::string_view text, const std::string& file,
                                                std::vector<std::string>& errors)
{
    // The list may already hold errors from earlier work, so success is judged by growth: 3 before
    // and 3 after still yields a layout.
    const size_t before = errors.size();
    Reader r{file, errors};
    JSONNodePtr root;
    try
    {
        root = JSONNode::Parse(text);
    }
    catch (const JSONException& e)
    {
        r.Fail("text", e.what());
        return std::nullopt;
    }
    if (!root || root->Type() != NodeType::Object)
    {
        r.Fail("text", "expected an object");
        return std::nullopt;
    }
    JSONNodePtr list = root["bundles"];
    if (!list || list->Type() != NodeType::Array)
    {
        r.Fail("bundles", "expected an array of bundles");
        return std::nullopt;
    }
    BundleLayout layout;
    std::set<std::string> names;
    for (int i = 0; i < list->Count(); ++i)
    {
        const std::string where = "bundles[" + std::to_string(i) + "]";
        JSONNodePtr b = list[i];
        if (!b || b->Type() != NodeType::Object)
        {
            r.Fail(where, "expected an object");
            continue;
        }
        BundleEntry bundle;
        if (r.Text(b["name"], where + ".name", bundle.name))
        {
            // insert gives false in second when the name is already there. An unsafe name is never
            // inserted, so a dependency on it is reported as well.
            if (!Engine::ContentPath::IsSafeSegment(bundle.name))
                r.Fail(where + ".name", "[" + bundle.name + "] is not a safe bundle name");
            else if (!names.insert(bundle.name).second)
                r.Fail(where + ".name", "[" + bundle.name + "] is used twice");
        }
        r.Bool(b, "required", where, bundle.required);
        r.Bool(b, "persistent", where, bundle.persistent);
        r.Texts(b, "areas", where, bundle.areas);
        r.Texts(b, "dependencies", where, bundle.dependencies);
        r.Texts(b, "include", where, bundle.include);
        for (const auto& inc : bundle.include)
            if (!Engine::ContentPath::IsSafe(inc))
                r.Fail(where + ".include", "[" + inc + "] is not a safe content path");
        // Entries with errors are kept too, so that their dependencies are still checked below.
        layout.bundles.push_back(std::move(bundle));
    }
    // A separate pass, because a bundle may depend on one listed after it.
    for (size_t i = 0; i < layout.bundles.size(); ++i)
        for (const auto& dep : layout.bundles[i].dependencies)
            if (!names.count(dep))
                r.Fail("bundles[" + std::to_string(i) + "].dependencies", "[" + dep + "] names no bundle of the layout");
    if (errors.size() != before)
        return std::nullopt;
    return layout;
}

// The first bundle in layout order with a covering include wins, even if a later one has a longer,
// closer include, so order matters where includes overlap. The result points into this layout's
// own list and is valid only while that list is alive and unchanged; it is null when nothing
// covers the path.
const BundleEntry* BundleLayout::BundleFor(std::string_view assetPath) const
{
    for (const auto& b : bundles)
        for (const auto& inc : b.include)
            if (Covers(inc, assetPath))
                return &b;
    return nullptr;
}

} // namespace Ravik::ContentTool
