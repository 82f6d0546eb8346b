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

} // namespace

void Deserializer::ThrowParseError(std::string_view nodeText, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(ParseErrorMessage, nodeText, typeName));
}

void Deserializer::ThrowUnknownType(std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(UnknownTypeMessage, typeName));
}

void Deserializer::ThrowDuplicateKey(std::string_view name, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(DuplicateKeyMessage, name, typeName));
}

void Deserializer::ThrowWrongNode(const JSONNode& node, std::string_view typeName)
{
    throw JSONMappingException(Engine::Format(WrongNodeMessage, node.ToString(), typeName));
}

} // namespace Kelvo::JSON
