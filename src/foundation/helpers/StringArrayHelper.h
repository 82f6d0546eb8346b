#pragma once
// Look-up in arrays of texts.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Kelvo
{

struct StringArrayHelper
{
    // First index whose text equals val exactly (ordinal); -1 when none.
    static int32_t IndexOf(std::span<const std::string> arr, std::string_view val)
    {
        for (size_t i = 0; i < arr.size(); ++i)
            if (arr[i] == val)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The same for arrays that may hold null texts (null equals null).
    static int32_t IndexOf(std::span<const std::optional<std::string>> arr, const std::optional<std::string>& val)
    {
        for (size_t i = 0; i < arr.size(); ++i)
            if (arr[i] == val)
                return static_cast<int32_t>(i);
        return -1;
    }
};

} // namespace Kelvo
