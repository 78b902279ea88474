#pragma once
// The list of operations a button (or a field) calls. Scenes bind them once,
// when they are built, to public operations of components, through weak
// handles: a listener whose component has been destroyed is skipped.
//
//   button.onClick.add(questManager, &QuestManager::StartGame);
//   button.onClick.add(shop, &inappurchase::SetTexture, 2);   // one bound argument
//   field.onEndEdit.add(menu, &MainMenu::SaveName);           // the text is not needed
//   field.onEndEdit.add(profile, &Profile::rename);           // takes the text

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

template <class... Args> class UiEvent {
  public:
    using Function = std::function<void(const Args&...)>;

    // An operation of `target` that takes the event's arguments, or none.
    template <class T, class F>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<F>
    void add(Ref<T> target, F fn) {
        if constexpr (std::is_invocable_v<F, T&, const Args&...>) {
            listeners_.push_back([target, fn](const Args&... args) {
                if (T* t = target.get()) std::invoke(fn, *t, args...);
            });
        } else {
            static_assert(std::is_invocable_v<F, T&>,
                          "the operation must take the event's arguments or none");
            listeners_.push_back([target, fn](const Args&...) {
                if (T* t = target.get()) std::invoke(fn, *t);
            });
        }
    }
    // An operation of `target` called with a value fixed when it is bound
    // (an int or a bool, as button operations take).
    template <class T, class F, class V>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<F> &&
        std::is_invocable_v<F, T&, const V&>
    void add(Ref<T> target, F fn, V value) {
        listeners_.push_back([target, fn, value](const Args&...) {
            if (T* t = target.get()) std::invoke(fn, *t, value);
        });
    }
    template <class T, class F>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<F>
    void add(T& target, F fn) { add(Ref<T>(target), fn); }
    template <class T, class F, class V>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<F>
    void add(T& target, F fn, V value) { add(Ref<T>(target), fn, std::move(value)); }
    template <class T, class F, class... V>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<F>
    void add(T* target, F fn, V... value) { add(Ref<T>(target), fn, std::move(value)...); }
    // Any function, kept only while `owner` lives.
    void add(const Object& owner, Function fn) {
        std::weak_ptr<detail::Liveness> life = owner.liveness();
        listeners_.push_back([life, fn = std::move(fn)](const Args&... args) {
            if (auto l = life.lock(); l && l->alive) fn(args...);
        });
    }

    // Calls every listener in the order they were added. A listener may
    // destroy the object that holds this event; the calls still finish.
    void invoke(const Args&... args) const {
        const std::vector<Function> now = listeners_;
        for (const Function& f : now)
            f(args...);
    }

    std::size_t size() const { return listeners_.size(); }
    bool empty() const { return listeners_.empty(); }
    void clear() { listeners_.clear(); }

  private:
    std::vector<Function> listeners_;
};

} // namespace engine
