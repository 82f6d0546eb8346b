#pragma once
// The JSON document tree every stored, synchronised or downloaded document is
// held in (saves, storage files, cloud payloads, manifests, language tables,
// remote settings), and its compact text form.
//
// Text model. Text is UTF-8 in `std::string` throughout. Two places count in
// 16-bit text units instead of bytes, because stored documents depend on it:
// the parser's `\uXXXX` escapes (one escape is one 16-bit unit; an escaped
// surrogate pair becomes one UTF-8 character, a lone surrogate becomes U+FFFD)
// and the parser's quote-distance typing, which compares positions and value
// lengths in 16-bit units. Everything else (names, values, Escape) works on the
// UTF-8 bytes and copies non-ASCII characters unchanged.
//
// Ownership. Nodes are shared by reference: `JSONNodePtr` (a `std::shared_ptr`
// with indexers) is how nodes are held and passed; a node can sit in several
// containers at once and nothing is copied on insertion. Create nodes with
// `std::make_shared` (they rely on `shared_from_this`).
//
// Missing members. Reading a missing member (`obj["missing"]`, `arr[9]`) gives
// a placeholder (`JSONLazyCreator`) that reads as missing and creates the
// member only when something is written through it, so chains work:
//     root["a"]["b"]["c"]->SetAsInt(7);   // {} becomes {"a":{"b":{"c":7}}}
// A placeholder compares equal to null (`node == nullptr` and `!node` hold);
// a `JSONData` holding null does not. `obj["k"] = nullptr` stores a JSON null.
//
// Indexers. `node["name"]` and `node[position]` give a `JSONSlot`: the node
// read there, which also writes back into the container on assignment:
//     obj["name"] = "text";               // a JSONData holding the text
//     obj["list"] = std::make_shared<JSONArray>();
// Take the read value as `JSONNodePtr x = obj["a"];` (not `auto`) when you
// mean to reassign `x` later without writing into `obj`.
//
// Properties. A read/write property X is `X()` / `SetX(v)`: `AsInt()`,
// `SetAsInt(5)`, `Value()`, `SetValue(...)`.
//
// Threads. Nodes are not safe for concurrent use; a document is built and
// read on one thread at a time (any thread).
//
// Errors. Bad input and impossible operations raise the exceptions of
// JSONException.h (JSONParseException carries the parser's texts, such as
// "JSON Parse: Too many closing brackets"); nothing is logged. Running out of
// memory while reading is a JSONParseException too ("JSON Parse: Not enough
// memory to read the text"), and nothing of the half-read tree is kept.
//
// Where this library is stricter than a bare reading of the format, so that
// no document is lost or written unreadable:
// - a text that ends inside an open container, or nests deeper than 1000
//   levels, is a parse error (a cut-off save is not read as a shorter one);
// - control characters other than \b \t \n \f \r are written as \u00XX;
// - a real with more than 7 significant digits (or one a single real cannot
//   write back unchanged) is read as a double real, not a single;
// - a null node or a placeholder stored into a container becomes a JSON null;
// - every typed write through a placeholder (AsString, AsLong, AsULong and
//   AsDecimal too) creates the member rather than being dropped;
// - both zeros are written "0";
// - not-a-number and the infinities are written as the quoted texts "NaN",
//   "Infinity" and "-Infinity" (bare, strict JSON readers refuse them); they
//   read back as text whose AsFloat/AsDouble is the same value;
// - a real too large for a double stays text and one too small reads as 0,
//   decided by its value, not by how its exponent is written;
// - member names are hashed under a key drawn once per process, so no
//   document can choose names that make its objects slow to read.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "foundation/json/Decimal.h"
#include "foundation/json/JSONException.h"

namespace Kelvo::JSON
{

enum class NodeType : int32_t
{
    Unknown = 0,
    Object = 1,
    Array = 2,
    String = 3,
    Number = 4,
    Bool = 5,
    Null = 6,
};

class JSONNode;
class JSONClass;
class JSONArray;
class JSONData;
class JSONLazyCreator;
class JSONSlot;

// The stored value of a scalar node. `std::monostate` is the stored null;
// `int8_t` and `char32_t` are the "other" kinds (Type() Unknown) that only the
// general `SetValue` stores.
using JSONScalar = std::variant<std::monostate, bool, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t,
                                uint64_t, float, double, Decimal, std::string, int8_t, char32_t>;

namespace Detail
{
// True for a null reference or a placeholder: what compares equal to null.
inline bool IsNullLike(const JSONNode* node);
[[noreturn]] void ThrowNullNode(const char* operation);
std::shared_ptr<JSONNode> MakeText(std::string_view text);
std::shared_ptr<JSONNode> MakeNullData();
} // namespace Detail

// A shared reference to a node, with the tree's indexers and null semantics.
template <class T>
class JSONHandle : public std::shared_ptr<T>
{
public:
    JSONHandle() = default;
    JSONHandle(std::nullptr_t) {}
    JSONHandle(std::shared_ptr<T> node) : std::shared_ptr<T>(std::move(node)) {}
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    JSONHandle(std::shared_ptr<U> node) : std::shared_ptr<T>(std::move(node))
    {
    }
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    JSONHandle(const JSONHandle<U>& node) : std::shared_ptr<T>(node)
    {
    }

    // Text becomes a new JSONData holding it; a null `const char*` a JSONData holding null.
    JSONHandle(const char* text)
        requires std::is_same_v<T, JSONNode>
        : std::shared_ptr<T>(text ? Detail::MakeText(text) : Detail::MakeNullData())
    {
    }
    JSONHandle(std::string_view text)
        requires std::is_same_v<T, JSONNode>
        : std::shared_ptr<T>(Detail::MakeText(text))
    {
    }
    JSONHandle(const std::string& text)
        requires std::is_same_v<T, JSONNode>
        : std::shared_ptr<T>(Detail::MakeText(text))
    {
    }

    // Member by name / element or member by position (see JSONSlot). Indexing
    // a null reference raises JSONInvalidOperationException.
    JSONSlot operator[](std::string_view name) const;
    JSONSlot operator[](const char* name) const;
    JSONSlot operator[](const std::string& name) const;
    JSONSlot operator[](int index) const;

    // False for a null reference and for a placeholder.
    explicit operator bool() const { return !Detail::IsNullLike(this->get()); }

    // The node's AsString(); a null reference raises.
    explicit operator std::string() const;

    friend bool operator==(const JSONHandle& a, std::nullptr_t) { return Detail::IsNullLike(a.get()); }
};

using JSONNodePtr = JSONHandle<JSONNode>;
using JSONClassPtr = JSONHandle<JSONClass>;
using JSONArrayPtr = JSONHandle<JSONArray>;
using JSONDataPtr = JSONHandle<JSONData>;

// Identity, except that null and placeholders are all equal to each other's null:
// a == b is true when both are the same node, or when either is null/placeholder
// and the other is null (a placeholder does not equal another placeholder's node).
template <class A, class B>
bool operator==(const JSONHandle<A>& a, const JSONHandle<B>& b)
{
    const JSONNode* pa = a.get();
    const JSONNode* pb = b.get();
    if (pb == nullptr)
        return Detail::IsNullLike(pa);
    if (pa == nullptr)
        return Detail::IsNullLike(pb);
    return pa == pb;
}

// The node read by an indexer, bound to where it was read: assigning to it
// writes into the container (the container's indexer write), reading it is the
// node itself. Chains (`a["x"]["y"]`) index the node read.
class JSONSlot : public JSONHandle<JSONNode>
{
public:
    JSONSlot(JSONHandle<JSONNode> read, JSONHandle<JSONNode> container, std::string name);
    JSONSlot(JSONHandle<JSONNode> read, JSONHandle<JSONNode> container, int index);
    JSONSlot(const JSONSlot&) = default;

    // Indexer write into the container; the slot then refers to the stored node.
    JSONSlot& operator=(const JSONHandle<JSONNode>& node);
    JSONSlot& operator=(const JSONSlot& other) { return *this = static_cast<const JSONHandle<JSONNode>&>(other); }

private:
    JSONHandle<JSONNode> container;
    std::string name;
    int index = 0;
    bool byName = false;
};

// Key passed to Iterate: member name for objects, position for arrays (name empty).
struct JSONKey
{
    std::string_view name;
    int position = -1;
};
using JSONIterateCallback = std::function<void(const JSONKey& key, const JSONNodePtr& node)>;

// Abstract base of the tree's nodes. The base behaviour of every operation is
// the "no such thing" answer: reads give null / 0 members, writes do nothing,
// scalar reads raise (there is no scalar value).
class JSONNode : public std::enable_shared_from_this<JSONNode>
{
public:
    static constexpr std::string_view stringNull = "null";

    virtual ~JSONNode() = default;
    JSONNode() = default;
    JSONNode(const JSONNode&) = delete;
    JSONNode& operator=(const JSONNode&) = delete;

    virtual NodeType Type() const { return NodeType::Unknown; }

    // Adds a member (objects: a null or empty name gets a fresh GUID name and an
    // existing name is replaced; arrays append). Base: nothing.
    virtual void Add(std::string_view name, JSONNodePtr node);
    // Add("", node).
    virtual void Add(JSONNodePtr node);

    // Indexer by position. Base: null / nothing.
    virtual JSONNodePtr At(int index) const;
    virtual void SetAt(int index, JSONNodePtr node);
    // Indexer by member name. Base: null / nothing.
    virtual JSONNodePtr Get(std::string_view name) const;
    virtual void Set(std::string_view name, JSONNodePtr node);

    // The general stored value (scalars only). Base: null / nothing.
    virtual JSONScalar Value() const;
    virtual void SetValue(JSONScalar value);

    virtual int Count() const { return 0; }
    // Removes a member, returning its node; null when absent (and for arrays).
    virtual JSONNodePtr Remove(std::string_view name);
    virtual void Iterate(const JSONIterateCallback& callback) const;

    // Appends the node's text to `builder`. `pretty` adds line feeds and tabs.
    virtual void Stringify(std::string& builder, bool pretty, int indent) const;

    // Scalar reads convert the stored value; on a node without one they raise
    // JSONInvalidOperationException. Base AsString is the empty text.
    virtual std::string AsString() const;
    virtual void SetAsString(std::string_view value);
    virtual uint8_t AsByte() const;
    virtual int16_t AsShort() const;
    virtual uint16_t AsUShort() const;
    virtual int32_t AsInt() const;
    virtual void SetAsInt(int32_t value);
    virtual uint32_t AsUInt() const;
    virtual int64_t AsLong() const;
    virtual void SetAsLong(int64_t value);
    virtual uint64_t AsULong() const;
    virtual void SetAsULong(uint64_t value);
    virtual float AsFloat() const;
    virtual void SetAsFloat(float value);
    virtual double AsDouble() const;
    virtual void SetAsDouble(double value);
    virtual Decimal AsDecimal() const;
    virtual void SetAsDecimal(Decimal value);
    virtual bool AsBool() const;
    virtual void SetAsBool(bool value);
    // This node as an array / object, or null.
    virtual JSONArrayPtr AsArray() const;
    virtual JSONClassPtr AsObject() const;

    // The compact text: no white space at all. A placeholder gives "".
    std::string ToString() const;
    // The indented text (line feeds and tabs); not used for stored documents.
    std::string ToPrettyString() const;

    // The text with the escapes of the document format: \b \t \n \f \r, \" and
    // \\; other control characters as \u00XX; everything else (including '/'
    // and non-ASCII characters) copied unchanged.
    static std::string Escape(std::string_view text);
    static void Escape(std::string_view text, std::string& builder);

    // Reads a document; see JSONParser.cpp. Returns the root container, or null
    // when the text opens none. Raises JSONParseException for bad text.
    static JSONNodePtr Parse(std::string_view text);
    static JSONNodePtr Parse(const char* text);

    JSONNodePtr Self() const { return std::const_pointer_cast<JSONNode>(shared_from_this()); }
    // True only for JSONLazyCreator (what compares equal to null).
    virtual bool IsPlaceholder() const { return false; }
};

// ---- JSONHandle / JSONSlot inline members --------------------------------

inline bool Detail::IsNullLike(const JSONNode* node) { return node == nullptr || node->IsPlaceholder(); }

template <class T>
JSONSlot JSONHandle<T>::operator[](std::string_view name) const
{
    if (!this->get())
        Detail::ThrowNullNode("indexer");
    JSONNodePtr self(std::static_pointer_cast<JSONNode>(static_cast<const std::shared_ptr<T>&>(*this)));
    return JSONSlot(self->Get(name), self, std::string(name));
}

template <class T>
JSONSlot JSONHandle<T>::operator[](const char* name) const
{
    return (*this)[std::string_view(name ? name : "")];
}

template <class T>
JSONSlot JSONHandle<T>::operator[](const std::string& name) const
{
    return (*this)[std::string_view(name)];
}

template <class T>
JSONSlot JSONHandle<T>::operator[](int index) const
{
    if (!this->get())
        Detail::ThrowNullNode("indexer");
    JSONNodePtr self(std::static_pointer_cast<JSONNode>(static_cast<const std::shared_ptr<T>&>(*this)));
    return JSONSlot(self->At(index), self, index);
}

template <class T>
JSONHandle<T>::operator std::string() const
{
    if (!this->get())
        Detail::ThrowNullNode("conversion to text");
    return this->get()->AsString();
}

} // namespace Kelvo::JSON
