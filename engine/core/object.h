#pragma once
// Base of everything a scene holds, and the weak handle to it.
//
// A `Ref<T>` reads as null once its target is destroyed, so game code can
// always "test before use" without tracking lifetimes by hand.

#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Liveness {
    bool alive = true;
};
} // namespace detail

class Object {
  public:
    Object() : life_(std::make_shared<detail::Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<detail::Liveness>& liveness() const { return life_; }

  private:
    std::shared_ptr<detail::Liveness> life_;
};

template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->liveness();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> life_;
};

} // namespace engine
