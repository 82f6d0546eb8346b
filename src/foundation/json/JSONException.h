#pragma once
// Errors the JSON library raises to its caller. Every failure of the tree and
// of the parser is one of these; nothing in the library logs.

#include <stdexcept>
#include <string>

namespace Kelvo::JSON
{

// Base of every JSON error; catch this to handle any of them.
class JSONException : public std::runtime_error
{
public:
    explicit JSONException(const std::string& message) : std::runtime_error(message) {}
};

// The text is not a document this parser accepts (brackets, quotation, escapes).
class JSONParseException : public JSONException
{
public:
    using JSONException::JSONException;
};

// A scalar's text is not in the form the requested read needs ("abc" as an int).
class JSONFormatException : public JSONException
{
public:
    using JSONException::JSONException;
};

// A value lies outside the range of the requested integer or decimal kind.
class JSONOverflowException : public JSONException
{
public:
    using JSONException::JSONException;
};

// The operation makes no sense on this node: a numeric read of a container or
// placeholder, AsString of a stored null, a write through a spent placeholder,
// a null node where a node is needed.
class JSONInvalidOperationException : public JSONException
{
public:
    using JSONException::JSONException;
};

} // namespace Kelvo::JSON
