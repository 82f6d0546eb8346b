#include "online/JSONDiffCheckerV2.h"

#include <algorithm>
#include <functional>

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

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

int CompareIgnoringCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char x = static_cast<unsigned char>(Fold(a[i]));
        const unsigned char y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Every node of the document with its parts, depth first, then sorted.
std::vector<Entry> SortedFields(const JSONNodePtr& root)
{
    std::vector<Entry> entries;
    std::vector<std::string> parts;
    std::function<void(const JSONNodePtr&)> walk = [&](const JSONNodePtr& node) {
        entries.push_back({parts, node});
        if (node->Type() == NodeType::Object)
        {
            for (const auto& [key, child] : *node->AsObject())
            {
                parts.emplace_back(key);
                walk(child);
                parts.pop_back();
            }
        }
        else if (node->Type() == NodeType::Array)
        {
            const int count = node->Count();
            for (int i = 0; i < count; ++i)
            {
                parts.push_back(std::to_string(i));
                walk(node->At(i));
                parts.pop_back();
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

// `path` lies under `prefix` (or is it) when compared ignoring case.
bool UnderIgnoringCase(const std::vector<std::string>& path, const std::vector<std::string>& prefix)
{
    if (path.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (CompareIgnoringCase(path[i], prefix[i]) != 0) return false;
    return true;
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
        if (int c = CompareIgnoringCase(a[i], b[i]); c != 0) return c;
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool JSONDiffCheckerV2::StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix)
{
    if (path.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), path.begin());
}

std::vector<JSONDiffCheckerV2::Path> JSONDiffCheckerV2::Compute()
{
    const std::vector<Entry> srcPaths = SortedFields(src);
    const std::vector<Entry> trgPaths = SortedFields(trg);

    // Both lists are sorted: walk them together; equal paths (ignoring case)
    // are one union path, matched with the first entry of each list.
    std::vector<Path> list;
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
            order = CompareTo(srcPaths[i].parts, trgPaths[j].parts);
        const Entry* old = order <= 0 ? &srcPaths[i] : nullptr;
        const Entry* now = order >= 0 ? &trgPaths[j] : nullptr;
        const std::vector<std::string>& parts = old ? old->parts : now->parts;
        if (old && now)
        {
            const Kind a = KindOf(old->node), b = KindOf(now->node);
            if (a == Kind::Data && b == Kind::Data)
                list.push_back({parts, now->node,
                                DataText(old->node) == DataText(now->node) ? PathState::Unmodified : PathState::Modified});
            else if (a != b)
                list.push_back({parts, now->node, PathState::Modified});
            else
                list.push_back({parts, now->node, PathState::Undefined});
        }
        else if (old)
            list.push_back({parts, old->node, PathState::Deleted});
        else
            list.push_back({parts, now->node, PathState::Modified});
        // Skip the further entries of the same path in either list.
        const std::vector<std::string> taken = parts;
        while (i < srcPaths.size() && CompareTo(srcPaths[i].parts, taken) == 0) ++i;
        while (j < trgPaths.size() && CompareTo(trgPaths[j].parts, taken) == 0) ++j;
    }

    // Containers in both documents: kept when a direct member stayed, written
    // whole when everything under them changed. Inner ones resolve first.
    for (size_t k = list.size(); k-- > 0;)
    {
        Path& entry = list[k];
        if (entry.state != PathState::Undefined) continue;
        bool under = false, keptChild = false;
        for (size_t m = k + 1; m < list.size() && UnderIgnoringCase(list[m].paths, entry.paths); ++m)
        {
            if (!StartsWith(list[m].paths, entry.paths)) continue;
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
    changed.clear();
    for (size_t k = 0; k < list.size(); ++k)
    {
        Path& entry = list[k];
        if (entry.state != PathState::Unmodified) changed.push_back(entry);
        // (A value that replaced a container carries the container's removal too.)
        const bool whole = entry.state == PathState::Modified || entry.state == PathState::Deleted;
        if (!whole) continue;
        while (k + 1 < list.size() && StartsWith(list[k + 1].paths, entry.paths)) ++k;
    }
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
