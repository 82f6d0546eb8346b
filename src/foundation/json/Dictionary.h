#pragma once
// The dictionary kind of mapped records: keys and values enumerated in
// insertion order, the order stored documents keep, so a record read and
// written again gives the same text. A removed entry frees its position and the
// next entry added takes the most recently freed one (as JSONClass does with
// its members). Keys are unique; lookup is constant time on average.
//
// Two dictionaries are equal when they hold the same entries in the same order.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kelvo::JSON
{

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>>
class Dictionary
{
    using Slot = std::optional<std::pair<const K, V>>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using size_type = std::size_t;

    template <bool Const>
    class Iterator
    {
        using Owner = std::conditional_t<Const, const Dictionary, Dictionary>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Dictionary::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iterator() = default;
        Iterator(Owner* owner, size_t slot) : owner(owner), slot(slot) { Skip(); }
        // A mutable iterator converts to a const one.
        operator Iterator<true>() const { return Iterator<true>(owner, slot); }

        reference operator*() const { return *owner->slots[slot]; }
        pointer operator->() const { return &*owner->slots[slot]; }
        Iterator& operator++()
        {
            ++slot;
            Skip();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return slot == other.slot; }

    private:
        friend class Dictionary;
        void Skip()
        {
            while (slot < owner->slots.size() && !owner->slots[slot])
                ++slot;
        }
        Owner* owner = nullptr;
        size_t slot = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    Dictionary() = default;
    // Entries in the given order; a repeated key keeps its first value.
    Dictionary(std::initializer_list<value_type> entries)
    {
        for (const value_type& e : entries)
            emplace(e.first, e.second);
    }
    Dictionary(const Dictionary&) = default;
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(const Dictionary& other)
    {
        // Entries hold a const key: copy whole, then take the copy over.
        if (this != &other)
        {
            Dictionary copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Dictionary& operator=(Dictionary&&) noexcept = default;

    size_type size() const { return index.size(); }
    bool empty() const { return index.empty(); }
    void clear()
    {
        slots.clear();
        freed.clear();
        index.clear();
    }
    void reserve(size_type n)
    {
        slots.reserve(n);
        index.reserve(n);
    }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, slots.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, slots.size()); }

    iterator find(const K& key)
    {
        auto found = index.find(key);
        return found == index.end() ? end() : iterator(this, found->second);
    }
    const_iterator find(const K& key) const
    {
        auto found = index.find(key);
        return found == index.end() ? end() : const_iterator(this, found->second);
    }
    bool contains(const K& key) const { return index.contains(key); }
    size_type count(const K& key) const { return index.count(key); }

    // The value of the key; std::out_of_range when absent.
    V& at(const K& key) { return slots[Position(key)]->second; }
    const V& at(const K& key) const { return slots[Position(key)]->second; }
    // The value of the key, added at its default when absent.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Adds the entry unless the key is present; the bool tells which.
    template <class KK, class... Args>
    std::pair<iterator, bool> try_emplace(KK&& key, Args&&... args)
    {
        if (auto found = index.find(key); found != index.end())
            return {iterator(this, found->second), false};
        size_t slot;
        if (!freed.empty())
        {
            slot = freed.back();
            freed.pop_back();
            slots[slot].emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                std::forward_as_tuple(std::forward<Args>(args)...));
        }
        else
        {
            slot = slots.size();
            slots.emplace_back(std::in_place, std::piecewise_construct, std::forward_as_tuple(key),
                               std::forward_as_tuple(std::forward<Args>(args)...));
        }
        index.emplace(std::forward<KK>(key), slot);
        return {iterator(this, slot), true};
    }
    template <class KK, class VV>
    std::pair<iterator, bool> emplace(KK&& key, VV&& value)
    {
        return try_emplace(std::forward<KK>(key), std::forward<VV>(value));
    }
    // Replaces the value in its position, or adds the entry.
    template <class KK, class VV>
    std::pair<iterator, bool> insert_or_assign(KK&& key, VV&& value)
    {
        auto result = try_emplace(std::forward<KK>(key), std::forward<VV>(value));
        if (!result.second)
            result.first->second = std::forward<VV>(value);
        return result;
    }

    // Removes the entry; its position goes to the next entry added. 1 when removed.
    size_type erase(const K& key)
    {
        auto found = index.find(key);
        if (found == index.end())
            return 0;
        const size_t slot = found->second;
        index.erase(found);
        slots[slot].reset();
        freed.push_back(slot);
        return 1;
    }

    friend bool operator==(const Dictionary& a, const Dictionary& b)
    {
        if (a.size() != b.size())
            return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!(KeyEqual()(i->first, j->first) && i->second == j->second))
                return false;
        return true;
    }

private:
    size_t Position(const K& key) const
    {
        auto found = index.find(key);
        if (found == index.end())
            throw std::out_of_range("Dictionary: key not present");
        return found->second;
    }

    std::vector<Slot> slots;    // enumeration order; an empty slot is a freed position
    std::vector<size_t> freed;  // freed positions, the last freed on top
    std::unordered_map<K, size_t, Hash, KeyEqual> index;
};

} // namespace Kelvo::JSON
