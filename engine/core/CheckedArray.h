#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/MissingReference.h"

namespace engine {

/// A std::vector whose operator[] throws MissingReference for an index out of range,
/// so an editor array that is too short ends the operation like a missing reference.
template <class T>
class CheckedArray {
public:
    CheckedArray() = default;
    CheckedArray(std::initializer_list<T> init) : items_(init) {}
    explicit CheckedArray(std::vector<T> items) : items_(std::move(items)) {}

    T& operator[](long long i) { return items_[check(i)]; }
    const T& operator[](long long i) const { return items_[check(i)]; }

    int size() const { return int(items_.size()); }
    int Length() const { return size(); }
    bool empty() const { return items_.empty(); }
    void push_back(T v) { items_.push_back(std::move(v)); }
    void resize(size_t n) { items_.resize(n); }
    void clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<T>& vector() { return items_; }
    const std::vector<T>& vector() const { return items_; }

private:
    size_t check(long long i) const {
        if (i < 0 || size_t(i) >= items_.size())
            throw MissingReference("index " + std::to_string(i) + " out of range (size " + std::to_string(items_.size()) + ")");
        return size_t(i);
    }
    std::vector<T> items_;
};

} // namespace engine
