#pragma once
#include <utility>
#include <vector>

namespace engine {

/// Vectors lent for the length of one call and given back with their capacity, so that a
/// walk over a subtree (activation, destruction) does not allocate once the pool is warm.
/// A nested call (a hook that activates another object) takes another vector of the pool.
template <class T>
class ScratchVectors {
public:
    class Lease {
    public:
        explicit Lease(ScratchVectors& pool) : pool_(pool), v_(pool.take()) {}
        ~Lease() { pool_.give(std::move(v_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        std::vector<T>& operator*() { return v_; }
        std::vector<T>* operator->() { return &v_; }

    private:
        ScratchVectors& pool_;
        std::vector<T> v_;
    };

    /// At least `count` vectors ready, each with room for `capacity` items: what a load
    /// calls so that the first walks of play allocate nothing either.
    void prepare(size_t count, size_t capacity) {
        while (free_.size() < count) free_.emplace_back();
        for (auto& v : free_)
            if (v.capacity() < capacity) v.reserve(capacity);
    }

private:
    std::vector<T> take() {
        if (free_.empty()) return {};
        std::vector<T> v = std::move(free_.back());
        free_.pop_back();
        return v;
    }
    void give(std::vector<T> v) {
        v.clear();
        free_.push_back(std::move(v));
    }
    std::vector<std::vector<T>> free_;
};

} // namespace engine
