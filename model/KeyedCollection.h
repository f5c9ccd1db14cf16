#pragma once
// Storage shared by the model's ordered, 1-based collections (tables of a project, fields of a
// table): owned items in order, each with an optional text key, iterated as references.
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dravona {

template <class T>
class KeyedCollection {
public:
    KeyedCollection() = default;
    KeyedCollection(const KeyedCollection&) = delete;
    KeyedCollection& operator=(const KeyedCollection&) = delete;
    KeyedCollection(KeyedCollection&&) = default;
    KeyedCollection& operator=(KeyedCollection&&) = default;

    long Count() const { return static_cast<long>(items_.size()); }

    // Removes the item at a 1-based position or under a key; throws std::out_of_range when missing.
    void Remove(long index) {
        if (index < 1 || index > Count()) throw std::out_of_range("Subscript out of range");
        items_.erase(items_.begin() + (index - 1));
    }
    // Removes the item at a 1-based position and hands it over (its address stays the same);
    // throws std::out_of_range when missing.
    std::unique_ptr<T> Take(long index) {
        if (index < 1 || index > Count()) throw std::out_of_range("Subscript out of range");
        std::unique_ptr<T> item = std::move(items_[static_cast<std::size_t>(index - 1)].second);
        items_.erase(items_.begin() + (index - 1));
        return item;
    }
    void Remove(const std::string& key) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (!key.empty() && it->first == key) {
                items_.erase(it);
                return;
            }
        throw std::out_of_range("Invalid procedure call or argument");
    }

    class iterator {
    public:
        using Inner = typename std::vector<std::pair<std::string, std::unique_ptr<T>>>::const_iterator;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = T&;
        using pointer = T*;
        using iterator_category = std::forward_iterator_tag;
        iterator() = default;
        explicit iterator(Inner it) : it_(it) {}
        T& operator*() const { return *it_->second; }
        T* operator->() const { return it_->second.get(); }
        iterator& operator++() { ++it_; return *this; }
        iterator operator++(int) { auto t = *this; ++it_; return t; }
        bool operator==(const iterator& o) const { return it_ == o.it_; }
    private:
        Inner it_;
    };
    iterator begin() const { return iterator(items_.cbegin()); }
    iterator end() const { return iterator(items_.cend()); }

protected:
    // The item at a 1-based position or under a non-empty key; nullptr when there is none.
    T* find(long index) const {
        if (index < 1 || index > Count()) return nullptr;
        return items_[static_cast<std::size_t>(index - 1)].second.get();
    }
    T* find(const std::string& key) const {
        if (key.empty()) return nullptr;
        for (const auto& [k, item] : items_)
            if (k == key) return item.get();
        return nullptr;
    }

    std::vector<std::pair<std::string, std::unique_ptr<T>>> items_;
};

}  // namespace dravona
