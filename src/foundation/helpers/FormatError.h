#pragma once
// Raised by the helpers' text parsers (numbers, booleans, colours, vectors) when
// the text is not in the expected form. The message names the function and quotes
// the text.

#include <stdexcept>
#include <string>

namespace Kelvo
{

class FormatError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace Kelvo
