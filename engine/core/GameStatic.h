#pragma once
#include <type_traits>
#include <utility>

#include "engine/core/StaticState.h"

namespace engine {

/// Static game state that outlives a scene (an `instance` handle, a flag such as "came back
/// from gameplay") and goes back to its first value at every StaticState::resetAll, so each
/// test starts from a fresh game without a hand-written reset:
///
///     static engine::GameStatic<engine::Ref<UiManager>> instance;   // in the class
///     engine::GameStatic<engine::Ref<UiManager>> UiManager::instance; // in the source
///     engine::GameStatic<bool> MainMenu::gameplayback{false};
///
/// It reads and writes like the value: `instance->t`, `if (instance)`, `flag = true`.
/// Handles in it empty themselves when their target goes with its scene.
template <class T>
class GameStatic {
public:
    GameStatic() : GameStatic(T{}) {}
    GameStatic(T initial) : initial_(initial), value_(std::move(initial)) {
        StaticState::onReset([this] { value_ = initial_; });
    }
    GameStatic(const GameStatic&) = delete; // the reset holds this address
    GameStatic& operator=(const GameStatic&) = delete;

    template <class U>
        requires std::is_assignable_v<T&, U&&>
    GameStatic& operator=(U&& v) {
        value_ = std::forward<U>(v);
        return *this;
    }

    T& value() { return value_; }
    const T& value() const { return value_; }
    operator T&() { return value_; }
    operator const T&() const { return value_; }

    /// Reaches through to the value's own `->` (a handle's target) or to its members.
    decltype(auto) operator->() {
        if constexpr (requires { value_.operator->(); }) return (value_);
        else return &value_;
    }
    decltype(auto) operator->() const {
        if constexpr (requires { value_.operator->(); }) return (value_);
        else return &value_;
    }
    decltype(auto) operator*() const
        requires requires(const T& v) { *v; }
    {
        return *value_;
    }
    explicit operator bool() const
        requires(!std::is_arithmetic_v<T>) && requires(const T& v) { static_cast<bool>(v); }
    {
        return static_cast<bool>(value_);
    }
    template <class U>
    bool operator==(const U& other) const
        requires requires(const T& v) { v == other; }
    {
        return value_ == other;
    }

    /// A handle's target (nullptr when empty) and its checked form, as on the handle itself.
    auto get() const
        requires requires(const T& v) { v.get(); }
    {
        return value_.get();
    }
    decltype(auto) deref() const
        requires requires(const T& v) { v.deref(); }
    {
        return value_.deref();
    }

    /// Back to the first value now.
    void reset() { value_ = initial_; }

private:
    T initial_;
    T value_;
};

} // namespace engine
