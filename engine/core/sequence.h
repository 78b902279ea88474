#pragma once
// Timed sequences: C++20 coroutines that wait in game time.
//
//   engine::Sequence countdown(int n) {
//       while (n-- > 0) co_await engine::wait(1.0f);
//   }
//   startSequence(countdown(3));   // on a component, which then owns it
//
// The first step runs at once, inside startSequence. Waits count game time,
// so they stand still at time scale 0 and stretch below 1. A sequence ends
// when its owner's object is deactivated or destroyed, and also when the
// component whose member function it is (its captured `this`) is destroyed,
// so no coroutine ever outlives the object it points into.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;

namespace detail {
// True for a pointer to a complete type derived from Component. The check
// must not touch incomplete types: a lambda's closure is incomplete inside
// its own body.
template <class P> constexpr bool pointsToComponent() {
    using T = std::remove_cv_t<std::remove_pointer_t<P>>;
    if constexpr (requires { sizeof(T); })
        return std::is_base_of_v<Component, T>;
    else
        return false;
}
} // namespace detail

class Sequence {
  public:
    struct promise_type {
        promise_type() = default;
        // Member coroutines of a component receive it first; remember it as captured.
        // (A lambda's closure comes first instead and is not a component.)
        template <class Self, class... Args> promise_type(Self&& self, Args&&...) {
            auto* p = std::addressof(self);
            if constexpr (detail::pointsToComponent<decltype(p)>()) captured = p;
        }

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // A nested sequence hands control straight back to the one awaiting it.
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() const noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;

        Component* captured = nullptr;
        std::uint32_t slot = ~0u;
        std::coroutine_handle<> continuation; // set while nested in another sequence
    };
    using Handle = std::coroutine_handle<promise_type>;

    // `co_await child()` inside a sequence runs the child at once, in the
    // same slot (same owner), and goes on when the child has finished.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent);
        void await_resume() const noexcept {}
        NestedAwaiter(Handle h) : child(h) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        // Ending the parent ends the child with it.
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter(release()); }

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // The scheduler takes the coroutine over.
    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

  private:
    Handle handle_;
};

// Identifies a running sequence; stale once the sequence has ended.
struct SequenceHandle {
    std::uint32_t slot = ~0u;
    std::uint32_t generation = 0;
    bool valid() const { return slot != ~0u; }
};

namespace detail {
struct WaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct WaitUntilAwaiter {
    double time;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
struct UnscaledWaitAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};
} // namespace detail

// Waits this many seconds of game time (never resumes in the same frame).
inline detail::WaitAwaiter wait(float seconds) {
    return {static_cast<double>(seconds)};
}
// Waits until the game clock reads `time` (seconds of game time); a time
// already past resumes in the next frame.
inline detail::WaitUntilAwaiter waitUntil(double time) {
    return {time};
}
// Waits this many seconds of real time, whatever the time scale.
inline detail::UnscaledWaitAwaiter waitRealtime(float seconds) {
    return {static_cast<double>(seconds)};
}
// Resumes in the next frame.
inline detail::NextFrameAwaiter nextFrame() {
    return {};
}

} // namespace engine
