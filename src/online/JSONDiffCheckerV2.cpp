#include "online/JSONDiffCheckerV2.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "foundation/json/JSONArray.h"
#include "foundation/json/JSONClass.h"

namespace Kelvo::JSON
{

namespace
{

using Ravik::PathState;

struct Entry
{
    std::vector<std::string> parts;
    std::vector<bool> indexes;
    JSONNodePtr node;
};

enum class Kind
{
    Data,
    Object,
    Array,
};

Kind KindOf(const JSONNodePtr& node)
{
    switch (node->Type())
    {
    case NodeType::Object: return Kind::Object;
    case NodeType::Array: return Kind::Array;
    default: return Kind::Data;
    }
}

// Ordinal: attribute names are case-sensitive, and a save can hold keys that
// differ only in case (authored content ids, edited saves).
int CompareParts(const std::string& a, const std::string& b)
{
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Every node of the document with its parts, depth first, then sorted.
std::vector<Entry> SortedFields(const JSONNodePtr& root)
{
    std::vector<Entry> entries;
    std::vector<std::string> parts;
    std::vector<bool> indexes;
    std::function<void(const JSONNodePtr&)> walk = [&](const JSONNodePtr& node) {
        entries.push_back({parts, indexes, node});
        if (node->Type() == NodeType::Object)
        {
            for (const auto& [key, child] : *node->AsObject())
            {
                parts.emplace_back(key);
                indexes.push_back(false);
                walk(child);
                parts.pop_back();
                indexes.pop_back();
            }
        }
        else if (node->Type() == NodeType::Array)
        {
            const int count = node->Count();
            for (int i = 0; i < count; ++i)
            {
                parts.push_back(std::to_string(i));
                indexes.push_back(true);
                walk(node->At(i));
                parts.pop_back();
                indexes.pop_back();
            }
        }
    };
    if (root) walk(root);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return JSONDiffCheckerV2::CompareTo(a.parts, b.parts) < 0;
    });
    return entries;
}

std::string DataText(const JSONNodePtr& node)
{
    std::string text = node->AsString();
    if (node->Type() == NodeType::Number) std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Data nodes compare by their texts. A null has no text (reading it throws,
// which would fail every push of a document holding one): it equals only
// another null.
bool SameData(const JSONNodePtr& a, const JSONNodePtr& b)
{
    const bool nullA = a->Type() == NodeType::Null, nullB = b->Type() == NodeType::Null;
    if (nullA || nullB) return nullA && nullB;
    return DataText(a) == DataText(b);
}

std::string Centered(const std::string& text, size_t width)
{
    const size_t before = std::max<size_t>(1, text.size() < width ? (width - text.size()) / 2 : 0);
    const size_t after = std::max<long>(1, static_cast<long>(width) - static_cast<long>(before + text.size()));
    return std::string(before, ' ') + text + std::string(after, ' ');
}

std::string Left(const std::string& text, size_t width)
{
    const size_t after = std::max<long>(1, static_cast<long>(width) - static_cast<long>(2 + text.size()));
    return "  " + text + std::string(after, ' ');
}

} // namespace

const char* PathStateName(PathState state)
{
    switch (state)
    {
    case PathState::None: return "None";
    case PathState::Unmodified: return "Unmodified";
    case PathState::Modified: return "Modified";
    case PathState::Deleted: return "Deleted";
    case PathState::Undefined: return "Undefined";
    }
    return "None";
}

int JSONDiffCheckerV2::CompareTo(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (int c = CompareParts(a[i], b[i]); c != 0) return c;
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool JSONDiffCheckerV2::StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix)
{
    if (path.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), path.begin());
}

std::vector<JSONDiffCheckerV2::Path> JSONDiffCheckerV2::ComputeBySorting(const JSONNodePtr& src, const JSONNodePtr& trg)
{
    const std::vector<Entry> srcPaths = SortedFields(src);
    const std::vector<Entry> trgPaths = SortedFields(trg);

    // Both lists are sorted: walk them together; equal paths are one union path.
    std::vector<JSONDiffCheckerV2::Path> list;
    list.reserve(std::max(srcPaths.size(), trgPaths.size()));
    size_t i = 0, j = 0;
    while (i < srcPaths.size() || j < trgPaths.size())
    {
        int order = 0;
        if (i >= srcPaths.size())
            order = 1;
        else if (j >= trgPaths.size())
            order = -1;
        else
            order = JSONDiffCheckerV2::CompareTo(srcPaths[i].parts, trgPaths[j].parts);
        const Entry* old = order <= 0 ? &srcPaths[i] : nullptr;
        const Entry* now = order >= 0 ? &trgPaths[j] : nullptr;
        const Entry& at = old ? *old : *now;
        const std::vector<std::string>& parts = at.parts;
        if (old && now)
        {
            const Kind a = KindOf(old->node), b = KindOf(now->node);
            if (a == Kind::Data && b == Kind::Data)
                list.push_back({parts, now->node,
                                SameData(old->node, now->node) ? PathState::Unmodified : PathState::Modified,
                                at.indexes});
            else if (a != b)
                list.push_back({parts, now->node, PathState::Modified, at.indexes});
            else
                list.push_back({parts, now->node, PathState::Undefined, at.indexes});
        }
        else if (old)
            list.push_back({parts, old->node, PathState::Deleted, at.indexes});
        else
            list.push_back({parts, now->node, PathState::Modified, at.indexes});
        if (old) ++i;
        if (now) ++j;
    }

    // Containers in both documents: kept when a direct member stayed, written
    // whole when everything under them changed. Inner ones resolve first.
    for (size_t k = list.size(); k-- > 0;)
    {
        JSONDiffCheckerV2::Path& entry = list[k];
        if (entry.state != PathState::Undefined) continue;
        bool under = false, keptChild = false;
        for (size_t m = k + 1; m < list.size() && JSONDiffCheckerV2::StartsWith(list[m].paths, entry.paths); ++m)
        {
            under = true;
            if (list[m].paths.size() == entry.paths.size() + 1 && list[m].state == PathState::Unmodified)
            {
                keptChild = true;
                break;
            }
        }
        entry.state = keptChild || !under ? PathState::Unmodified : PathState::Modified;
    }

    // A container written or removed whole carries its subtree alone; then
    // only the changes remain.
    std::vector<JSONDiffCheckerV2::Path> changed;
    for (size_t k = 0; k < list.size(); ++k)
    {
        JSONDiffCheckerV2::Path& entry = list[k];
        if (entry.state != PathState::Unmodified) changed.push_back(entry);
        // (A value that replaced a container carries the container's removal too.)
        const bool whole = entry.state == PathState::Modified || entry.state == PathState::Deleted;
        if (!whole) continue;
        while (k + 1 < list.size() && JSONDiffCheckerV2::StartsWith(list[k + 1].paths, entry.paths)) ++k;
    }
    return changed;
}

namespace
{

// The same result in one walk over both trees, so that only the changes ever
// become paths. Values are compared where their containers hold them, so the
// bare values of a parsed document never become nodes. Members pair by name:
// in enumeration order when both objects list the same names, else through an
// index of one side's names; the changes are put in path order at the end.
class MatchedWalk
{
  public:
    using Path = JSONDiffCheckerV2::Path;
    using Place = Detail::NodeCell;

    void Run(const JSONNodePtr& src, const JSONNodePtr& trg, std::vector<Path>& out)
    {
        if (!src && !trg) return;
        std::optional<Place> old, now;
        if (src) old.emplace(src);
        if (trg) now.emplace(trg);
        Visit(old ? &*old : nullptr, now ? &*now : nullptr, out);
        std::stable_sort(out.begin(), out.end(),
                         [](const Path& a, const Path& b) { return JSONDiffCheckerV2::CompareTo(a.paths, b.paths) < 0; });
    }

  private:
    struct Member
    {
        const std::string* name;
        const Place* place;
    };

    static Kind KindOf(NodeType type)
    {
        switch (type)
        {
        case NodeType::Object: return Kind::Object;
        case NodeType::Array: return Kind::Array;
        default: return Kind::Data;
        }
    }

    // Data compare by their texts (numbers with "," read as "."); a null
    // equals only another null.
    bool SameData(const Place& a, NodeType typeA, const Place& b, NodeType typeB)
    {
        const bool nullA = typeA == NodeType::Null, nullB = typeB == NodeType::Null;
        if (nullA || nullB) return nullA && nullB;
        if (a.SameBareValue(b)) return true;
        textA.clear();
        textB.clear();
        a.AppendString(textA);
        b.AppendString(textB);
        if (typeA == NodeType::Number) std::replace(textA.begin(), textA.end(), ',', '.');
        if (typeB == NodeType::Number) std::replace(textB.begin(), textB.end(), ',', '.');
        return textA == textB;
    }

    PathState Emit(std::vector<Path>& out, const Place& place, PathState state)
    {
        out.push_back({parts, place.Node(), state, indexes});
        return state;
    }

    PathState Visit(const Place* old, const Place* now, std::vector<Path>& out)
    {
        if (old && now)
        {
            const NodeType typeA = old->Type(), typeB = now->Type();
            const Kind a = KindOf(typeA), b = KindOf(typeB);
            if (a == Kind::Data && b == Kind::Data)
                return SameData(*old, typeA, *now, typeB) ? PathState::Unmodified
                                                          : Emit(out, *now, PathState::Modified);
            if (a == b) return VisitContainers(*old, *now, a, out);
        }
        // Written or removed whole: the subtree goes with it.
        if (now) return Emit(out, *now, PathState::Modified);
        return Emit(out, *old, PathState::Deleted);
    }

    // The members of an object, in enumeration order, into the buffer of this depth.
    std::vector<Member>& Members(const JSONClass& object, size_t which)
    {
        const size_t at = parts.size() * 2 + which;
        if (buffers.size() <= at) buffers.resize(at + 1);
        std::vector<Member>& members = buffers[at];
        members.clear();
        object.ForEachPlace([&](const std::string& name, const Place& place) { members.push_back({&name, &place}); });
        return members;
    }

    const std::string& IndexName(size_t i)
    {
        while (indexNames.size() <= i) indexNames.push_back(std::to_string(indexNames.size()));
        return indexNames[i];
    }

    PathState VisitContainers(const Place& old, const Place& now, Kind kind, std::vector<Path>& out)
    {
        // The members' changes go out first; the container may turn out to be
        // written whole, which then stands for all of them.
        const size_t mark = out.size();
        bool keptMember = false, anyMember = false;
        auto visit = [&](const std::string& name, bool index, const Place* a, const Place* b) {
            anyMember = true;
            parts.push_back(name);
            indexes.push_back(index);
            const PathState state = Visit(a, b, out);
            parts.pop_back();
            indexes.pop_back();
            keptMember = keptMember || state == PathState::Unmodified;
        };
        if (kind == Kind::Array)
        {
            const auto& a = static_cast<const JSONArray&>(*old.Node());
            const auto& b = static_cast<const JSONArray&>(*now.Node());
            const size_t na = static_cast<size_t>(a.Count()), nb = static_cast<size_t>(b.Count());
            for (size_t i = 0; i < std::max(na, nb); ++i)
                visit(IndexName(i), true, i < na ? &a.PlaceAt(i) : nullptr, i < nb ? &b.PlaceAt(i) : nullptr);
        }
        else
        {
            const std::vector<Member>& a = Members(static_cast<const JSONClass&>(*old.Node()), 0);
            const std::vector<Member>& b = Members(static_cast<const JSONClass&>(*now.Node()), 1);
            const bool sameNames =
                a.size() == b.size() &&
                std::equal(a.begin(), a.end(), b.begin(), [](const Member& x, const Member& y) { return *x.name == *y.name; });
            if (sameNames)
                for (size_t i = 0; i < a.size(); ++i) visit(*a[i].name, false, a[i].place, b[i].place);
            else
                VisitByIndex(a, b, visit);
        }
        if (keptMember || !anyMember) return PathState::Unmodified;
        out.resize(mark);
        return Emit(out, now, PathState::Modified);
    }

    // One side's names indexed; the other side's unpaired names come last.
    template <class Visitor>
    void VisitByIndex(const std::vector<Member>& a, const std::vector<Member>& b, Visitor& visit)
    {
        std::unordered_map<std::string_view, size_t> index;
        index.reserve(b.size());
        for (size_t j = 0; j < b.size(); ++j) index.emplace(*b[j].name, j);
        std::vector<bool> paired(b.size());
        for (const Member& m : a)
        {
            auto found = index.find(*m.name);
            if (found == index.end())
                visit(*m.name, false, m.place, nullptr);
            else
            {
                paired[found->second] = true;
                visit(*m.name, false, m.place, b[found->second].place);
            }
        }
        for (size_t j = 0; j < b.size(); ++j)
            if (!paired[j]) visit(*b[j].name, false, nullptr, b[j].place);
    }

    std::vector<std::string> parts;
    std::vector<bool> indexes;
    std::deque<std::string> indexNames; // "0", "1", … shared by every array; never moves
    // Member lists by depth (two per level), reused from object to object; a
    // deque, so a deeper level's growth leaves the outer lists in place.
    std::deque<std::vector<Member>> buffers;
    std::string textA, textB;
};

} // namespace

std::vector<JSONDiffCheckerV2::Path> JSONDiffCheckerV2::Compute()
{
    changed.clear();
    MatchedWalk().Run(src, trg, changed);
    return changed;
}

std::string JSONDiffCheckerV2::Dump() const
{
    if (changed.empty()) return {};
    const std::string rule = std::string(110, '-') + "\n";
    std::string text = rule + Centered("State", 16) + "|" + Centered("Path", 80) + "|    " + "Value\n" + rule;
    for (const Path& entry : changed)
    {
        std::string path = "/";
        for (size_t i = 0; i < entry.paths.size(); ++i) path += (i ? "/" : "") + entry.paths[i];
        std::string value = entry.value ? entry.value->ToString() : "null";
        if (value.size() > 128) value.resize(128);
        text += Centered(PathStateName(entry.state), 16) + "|" + Left(path, 80) + "|    " + value + "\n";
    }
    return text + rule;
}

} // namespace Kelvo::JSON
