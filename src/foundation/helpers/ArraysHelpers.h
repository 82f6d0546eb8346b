#pragma once
// Generic array helpers: look-up by equality, by name or by predicate, in-place
// and copying additions, joining, and the compact "1,2,3" text of an int array.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvo
{

struct ArraysHelpers
{
    // First element equal to t by the element's own equality (enumerations: the same value); -1.
    template <typename T>
    static int32_t IndexOf(std::span<const T> arr, const T& t)
    {
        for (size_t i = 0; i < arr.size(); ++i)
            if (arr[i] == t)
                return static_cast<int32_t>(i);
        return -1;
    }
    template <typename T>
    static int32_t IndexOf(const std::vector<T>& arr, const T& t)
    {
        return IndexOf(std::span<const T>(arr), t);
    }

    // First element whose name equals name exactly (animation clips and other named
    // assets: any element with a `name` member); -1.
    template <typename T>
        requires requires(const T& e) { std::string_view(e.name); }
    static int32_t IndexOfName(std::span<const T> arr, std::string_view name)
    {
        for (size_t i = 0; i < arr.size(); ++i)
            if (std::string_view(arr[i].name) == name)
                return static_cast<int32_t>(i);
        return -1;
    }

    // First element for which the predicate holds; a default value when none.
    template <typename T, typename Predicate>
    static T Find(std::span<const T> arr, Predicate predicate)
    {
        for (const T& e : arr)
            if (predicate(e))
                return e;
        return T{};
    }
    template <typename T, typename Predicate>
    static T Find(const std::vector<T>& arr, Predicate predicate)
    {
        return Find(std::span<const T>(arr), predicate);
    }

    // Adds value to every element in place; returns the same array.
    static std::vector<int32_t>& AddAll(std::vector<int32_t>& arr, int32_t value)
    {
        for (int32_t& e : arr)
            e += value;
        return arr;
    }
    static std::vector<int32_t> AddAllAsNew(std::span<const int32_t> arr, int32_t value)
    {
        std::vector<int32_t> out(arr.begin(), arr.end());
        for (int32_t& e : out)
            e += value;
        return out;
    }

    // Decimal numbers joined by "," without blanks; "" for an empty array.
    static std::string Stringify(std::span<const int32_t> arr)
    {
        std::string out;
        for (size_t i = 0; i < arr.size(); ++i)
        {
            if (i > 0)
                out += ',';
            out += std::to_string(arr[i]);
        }
        return out;
    }

    // All elements of all arrays, array after array.
    template <typename T>
    static std::vector<T> Join(const std::vector<std::vector<T>>& arrs)
    {
        size_t total = 0;
        for (const auto& a : arrs)
            total += a.size();
        std::vector<T> out;
        out.reserve(total);
        for (const auto& a : arrs)
            out.insert(out.end(), a.begin(), a.end());
        return out;
    }
};

} // namespace Kelvo
