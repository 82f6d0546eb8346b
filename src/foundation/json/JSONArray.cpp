/*
 * Keeps an array's elements in one ordered list and turns it into text. Writes here pass through
 * Stored, so a null node or placeholder becomes a JSON null, and reads that find no element give a
 * placeholder bound to the array. Names carry no meaning, so a write by name is an append. Output
 * is compact through a TextOut, or pretty with tabs straight into the string.
 */
#include "foundation/json/NodePool.h"
#include "foundation/json/JSONArray.h"

#include "foundation/json/JSONClass.h"
#include "foundation/json/JSONData.h"
#include "foundation/json/JSONLazyCreator.h"

namespace Kelvo::JSON
{

namespace
{

JSONNodePtr Stored(JSONNodePtr node)
{
    if (Detail::IsNullLike(node.get()))
        return Detail::MakeNode<JSONData>();
    return node;
}

} // namespace

void JSONArray::Add(std::string_view, JSONNodePtr node) { list.emplace_back(Stored(std::move(node))); }

JSONNodePtr JSONArray::At(int index) const
{
    if (index < 0 || index >= Count())
        return Detail::MakeNode<JSONLazyCreator>(Self());
    return list[static_cast<size_t>(index)].Node();
}

void JSONArray::SetAt(int index, JSONNodePtr node)
{
    // No gap is ever filled: with three elements, positions -1, 3 and 10 all append the node as
    // element 3.
    if (index < 0 || index >= Count())
        list.emplace_back(Stored(std::move(node)));
    else
        list[static_cast<size_t>(index)].SetNode(Stored(std::move(node)));
}

JSONNodePtr JSONArray::Get(std::string_view) const { return Detail::MakeNode<JSONLazyCreator>(Self()); }

void JSONArray::Set(std::string_view, JSONNodePtr node) { list.emplace_back(Stored(std::move(node))); }

void JSONArray::Iterate(const JSONIterateCallback& callback) const
{
    for (size_t i = 0; i < list.size(); ++i)
        callback(JSONKey{std::string_view(), static_cast<int>(i)}, list[i].Node());
}

void JSONArray::WriteCompact(Detail::TextOut& out) const
{
    out.Put('[');
    bool first = true;
    for (const auto& cell : list)
    {
        if (!first)
            out.Put(',');
        first = false;
        cell.WriteCompact(out);
    }
    out.Put(']');
}

// In pretty form the brackets take indent - 1 tabs and the elements indent tabs, so indent 2 gives
// one and two. An empty array still breaks the line between its brackets.
void JSONArray::Stringify(std::string& builder, bool pretty, int indent) const
{
    if (!pretty)
    {
        Detail::TextOut out(builder);
        WriteCompact(out);
        return;
    }
    if (pretty)
    {
        // An array nested in other text starts on a fresh line; the very first text gets no
        // leading break.
        if (!builder.empty() && builder.back() != '\n')
            builder += '\n';
        if (indent > 1)
            builder.append(static_cast<size_t>(indent - 1), '\t');
    }
    builder += '[';
    bool first = true;
    for (const auto& cell : list)
    {
        if (!first)
            builder += ',';
        first = false;
        // An object element opens its own line.
        if (pretty && cell.Type() != NodeType::Object)
        {
            builder += '\n';
            builder.append(static_cast<size_t>(indent), '\t');
        }
        cell.Stringify(builder, pretty, indent + 1);
    }
    if (pretty)
    {
        builder += '\n';
        if (indent > 1)
            builder.append(static_cast<size_t>(indent - 1), '\t');
    }
    builder += ']';
}

} // namespace Kelvo::JSON
