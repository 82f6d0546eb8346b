/*
 * Builds the error texts for the reading templates and throws them as JSONMappingException. None
 * of these functions returns, so a template may call one where a value would otherwise be due. The
 * member path is not added here: the templates' catch blocks add it level by level as the
 * exception passes outward.
 */
#include "foundation/json/Deserializer.h"

#include "platform/Text.h"

namespace Kelvo::JSON
{

namespace
{

constexpr const char* ParseErrorMessage = "Deserializer.ReadValue({0}, {1}) Parse Error!";
constexpr const char* UnknownTypeMessage = "Deserializer.ReadValue type[{0}] unknown.";
constexpr const char* DuplicateKeyMessage = "Deserializer: the dictionary key \"{0}\" ({1}) appears twice";
constexpr const char* WrongNodeMessage = "Deserializer: {0} is not a {1}";
constexpr const char* WrongKindMessage = "Deserializer: {0} expected for {1}, found {2}";
constexpr const char* NegativeMessage = "Deserializer.ReadValue({0}, {1}) is not a number of at least 0!";

// The article is part of the name because the text goes straight into a sentence, as in "an object
// expected for T, found a string".
const char* KindName(NodeType type)
{
    switch (type)
    {
    case NodeType::Array: return "an array";
    case NodeType::Object: return "an object";
    case NodeType::String: return "a string";
    case NodeType::Number: return "a number";
    case NodeType::Bool: return "a boolean";
    case NodeType::Null: return "null";
    default: return "a value of no JSON kind";
    }
}

} // namespace

void Deserializer::ThrowParseError(std::string_view nodeText, std::string_view typeName)
{
    // A whole subtree given where a value belongs is not repeated in full.
    constexpr size_t shown = 80;
    // A text of exactly 80 bytes is shown whole; one of 81 is cut to 80 plus the dots.
    const std::string text =
        nodeText.size() > shown ? std::string(nodeText.substr(0, shown)) + "..." : std::string(nodeText);
    throw JSONMappingException(Engine::Format(ParseErrorMessage, text, typeName));
}

void Deserializer::ThrowUnknownType(std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(UnknownTypeMessage, typeName));
}

// The clash is found on the parsed key, while the message shows the member name as written in the
// tree.
void Deserializer::ThrowDuplicateKey(std::string_view name, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(DuplicateKeyMessage, name, typeName));
}

void Deserializer::ThrowWrongKind(const JSONNode& node, NodeType expected, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(WrongKindMessage, KindName(expected), typeName, KindName(node.Type())));
}

// Also reached for a node that is not a number, even a quoted "5", since CheckNonNegative tests
// the node's type first.
void Deserializer::ThrowNegative(const JSONNode& node, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(NegativeMessage, node.ToString(), typeName));
}

void Deserializer::ThrowWrongNode(const JSONNode& node, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(WrongNodeMessage, node.ToString(), typeName));
}

} // namespace Kelvo::JSON
