#pragma once
// List helpers: counting by predicate, iteration that tolerates a list growing or
// shrinking under the callback, and appending an optional array.

#include <cstdint>
#include <span>
#include <vector>

namespace Kelvo
{

struct ListHelper
{
    template <typename T, typename Predicate>
    static int32_t FindCount(const std::vector<T>& list, Predicate predicate)
    {
        int32_t count = 0;
        for (const T& e : list)
            if (predicate(e))
                ++count;
        return count;
    }

    // Calls action on every element in index order, reading the count anew before
    // each step. The action gets a copy, so it may add or remove elements safely.
    template <typename T, typename Action>
    static void Iterate(std::vector<T>& list, Action action)
    {
        for (size_t i = 0; i < list.size(); ++i)
        {
            T element = list[i];
            action(element);
        }
    }

    // Appends every element of arr in order; a null arr appends nothing. The
    // game's utilities class forwards its AppendArrayToList here.
    template <typename T>
    static void AppendArrayToList(std::vector<T>& list, const std::vector<T>* arr)
    {
        if (arr)
            list.insert(list.end(), arr->begin(), arr->end());
    }
    template <typename T>
    static void AppendArrayToList(std::vector<T>& list, std::span<const T> arr)
    {
        list.insert(list.end(), arr.begin(), arr.end());
    }
};

} // namespace Kelvo
