/*
 * Delivers a component's lifecycle callbacks and runs its timed work. Activation and setEnabled
 * share enableDelivered_, which pairs each onEnable with at most one onDisable, and both report to
 * the engine, which queues start for later. Sequences and delayed calls go to the current engine's
 * scheduler with this component as owner, so an Engine must exist by then.
 */
#include "engine/core/component.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

Component::~Component() = default;

// go_ is null during construction, so a constructor cannot use this or the accessors below.
Transform& Component::transform() const {
    return go_->transform();
}
const std::string& Component::name() const {
    return go_->name();
}
const std::string& Component::tag() const {
    return go_->tag();
}
bool Component::compareTag(std::string_view tag) const {
    return go_->compareTag(tag);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && go_ && go_->activeInHierarchy() && !destroyed_;
}

// A disabled component still gets awake, once, on its object's first activation; onEnable waits
// until it is enabled.
void Component::activate() {
    if (destroyed_) return;
    if (!awoken_) {
        // Set before the call so that a nested activation cannot run awake twice.
        awoken_ = true;
        awake();
    }
    if (destroyed_ || !go_->activeInHierarchy()) return; // awake may switch things off
    // If awake switched the component off and on again, setEnabled has already delivered onEnable.
    if (enabled_ && !enableDelivered_) {
        // Set first, so an onEnable that disables the component gets its onDisable.
        enableDelivered_ = true;
        onEnable();
        Engine::current().componentActivated(*this);
    }
}

void Component::deactivate() {
    if (enableDelivered_) {
        enableDelivered_ = false;
        onDisable();
    }
    // Outside the test above because a disabled component may still own running sequences.
    Engine::current().scheduler().stopOwnedBy(*this);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored even when nothing is delivered, since activate reads it later.
    enabled_ = enabled;
    // Before the object's first activation there is nobody to tell yet.
    if (!go_ || destroyed_ || !awoken_ || !go_->activeInHierarchy()) return;
    if (enabled && !enableDelivered_) {
        enableDelivered_ = true;
        onEnable();
        Engine::current().componentActivated(*this);
    } else if (!enabled && enableDelivered_) {
        enableDelivered_ = false;
        onDisable();
    }
}

SequenceHandle Component::startSequence(Sequence sequence) {
    return Engine::current().scheduler().start(*this, std::move(sequence));
}

void Component::stopSequence(SequenceHandle handle) {
    Engine::current().scheduler().stop(handle);
}

void Component::stopAllSequences() {
    Engine::current().scheduler().stopOwnedBy(*this);
}

namespace {
// The coroutine holds its own shared_ptr, which keeps the function alive until the delayed call.
Sequence callLater(std::shared_ptr<std::function<void()>> fn, float delay) {
    co_await wait(delay);
    (*fn)();
}
// Each call is due one interval after the last one was due, not after the
// frame it happened to run in: counted from the frame, every call would land
// up to a frame late and the lateness would add up call after call.
Sequence callRepeating(std::shared_ptr<std::function<void()>> fn, float first, float interval) {
    // Starting at time 10 with first 1 and interval 0.5, calls fall due at 11, 11.5 and 12, even
    // if a frame lands at 11.03.
    double due = Engine::current().clock().time + static_cast<double>(first);
    co_await waitUntil(due);
    for (;;) {
        (*fn)();
        if (interval > 0.0f) {
            due += static_cast<double>(interval);
            co_await waitUntil(due);
        } else {
            // With no positive interval the call repeats once per frame; without this suspension
            // the loop would never return control.
            co_await nextFrame();
        }
    }
}
} // namespace

void Component::invoke(std::string name, float delay, std::function<void()> fn) {
    auto shared = std::make_shared<std::function<void()>>(std::move(fn));
    // The name is what lets cancelInvoke and isInvoking find the call among this component's
    // sequences.
    Engine::current().scheduler().start(*this, callLater(shared, delay), std::move(name));
}

void Component::invokeRepeating(std::string name, float firstDelay, float interval,
                                std::function<void()> fn) {
    auto shared = std::make_shared<std::function<void()>>(std::move(fn));
    Engine::current().scheduler().start(*this, callRepeating(shared, firstDelay, interval),
                                        std::move(name));
}

void Component::cancelInvoke(std::string_view name) {
    Engine::current().scheduler().stopNamed(*this, name);
}

bool Component::isInvoking(std::string_view name) const {
    return Engine::current().scheduler().hasNamed(*this, name);
}

} // namespace engine
