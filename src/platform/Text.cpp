#include "platform/Text.h"

namespace Engine
{

std::string FormatArgs(std::string_view format, const std::vector<std::string>& args)
{
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i)
    {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{')
        {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}')
        {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{')
        {
            size_t close = format.find('}', i);
            if (close != std::string_view::npos && close > i + 1)
            {
                auto inner = format.substr(i + 1, close - i - 1);
                bool digitsOnly = true;
                for (char d : inner)
                    digitsOnly = digitsOnly && d >= '0' && d <= '9';
                if (digitsOnly && inner.size() < 4)
                {
                    size_t index = static_cast<size_t>(std::stoi(std::string(inner)));
                    if (index < args.size())
                    {
                        out += args[index];
                        i = close;
                        continue;
                    }
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace Engine
