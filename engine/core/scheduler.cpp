/*
 * Keeps each running coroutine in a numbered slot and resumes it when its wait falls due. start
 * fills a slot and runs the first step; an awaiter reached in a step records the innermost
 * coroutine and queues an entry with a due time; resumeDue gathers the due entries and runs their
 * slots. end frees a slot and raises its generation, which makes older handles and queue entries
 * stale. Stopping a sequence leaves its entry in the queue, to be dropped when it comes up.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/recycling_allocator.h"
#include "engine/core/scratch.h"

namespace engine {

namespace {
// Frame times are sums of floats; a wait that is due "exactly now" must not
// slip a frame because of rounding.
constexpr double kDueSlack = 1e-6;
} // namespace

// Rethrows to learn the type. Once this returns, the coroutine goes to its final suspend as if it
// had finished, so a parent awaiting a failed child simply carries on.
void Sequence::promise_type::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::warn("sequence ended by an exception: ", e.what());
    } catch (...) {
        Log::warn("sequence ended by an exception");
    }
}

namespace detail {
// The waiting coroutine must name itself as active. After a nested child finishes, the slot still
// points at the child until the parent's next wait replaces it here; without that, the next resume
// would hit a destroyed frame.
void WaitAwaiter::await_suspend(Sequence::Handle h) const {
    Engine& e = Engine::current();
    e.scheduler().setActive(h.promise().slot, h);
    e.scheduler().suspendUntil(h.promise().slot, e.clock().time + seconds, false);
}
void WaitUntilAwaiter::await_suspend(Sequence::Handle h) const {
    Engine& e = Engine::current();
    e.scheduler().setActive(h.promise().slot, h);
    e.scheduler().suspendUntil(h.promise().slot, time, false);
}
void UnscaledWaitAwaiter::await_suspend(Sequence::Handle h) const {
    Engine& e = Engine::current();
    e.scheduler().setActive(h.promise().slot, h);
    e.scheduler().suspendUntil(h.promise().slot, e.clock().unscaledTime + seconds, true);
}
void NextFrameAwaiter::await_suspend(Sequence::Handle h) const {
    Engine::current().scheduler().setActive(h.promise().slot, h);
    Engine::current().scheduler().suspendForFrame(h.promise().slot);
}
} // namespace detail

std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(Handle parent) {
    child.promise().continuation = parent;
    child.promise().slot = parent.promise().slot;
    Engine::current().scheduler().enterNested(parent.promise().slot, child);
    return child; // runs the child's first step now
}

// Destroying the outermost coroutine is enough: a nested child is held by the NestedAwaiter in its
// parent's frame and goes with it.
Scheduler::~Scheduler() {
    for (auto& s : slots_)
        if (s.handle) s.handle.destroy();
}

SequenceHandle Scheduler::start(Component& owner, Sequence seq, std::string name) {
    Sequence::Handle h = seq.release();
    if (!h) return {};
    if (!owner.go_ || !owner.go_->activeInHierarchy()) {
        Log::line("sequence not started: object \"", owner.go_ ? owner.go_->name() : "",
                  "\" is inactive");
        // release took the coroutine away from seq, so it has to be destroyed by hand.
        h.destroy();
        return {};
    }
    std::uint32_t idx;
    if (!free_.empty()) {
        idx = free_.back();
        free_.pop_back();
    } else {
        idx = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        // Room for every slot on the free list, so ending a sequence never allocates.
        free_.reserve(slots_.size());
    }
    Slot& s = slots_[idx];
    s.handle = h;
    s.active = h;
    s.nestedCaptured.clear();
    s.owner = &owner;
    s.captured = h.promise().captured;
    s.name = std::move(name);
    s.state = State::Running;
    s.stopRequested = false;
    h.promise().slot = idx;
    ++live_;

    // A component's slot list is only a hint. Entries stay after their sequence ends and the slot
    // may serve another owner by then, so the methods here check the slot again before acting on
    // it.
    auto remember = [&](Component* c) {
        if (!c) return;
        auto& list = c->sequenceSlots_;
        if (list.size() >= 32) {
            // Drop entries whose sequences have ended so the list stays short.
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](std::uint32_t i) {
                                          const Slot& o = slots_[i];
                                          return o.state == State::Free ||
                                                 (o.owner != c && o.captured != c);
                                      }),
                       list.end());
        }
        list.push_back(idx);
    };
    remember(s.owner);
    if (s.captured != s.owner) remember(s.captured);

    // Made before the first step, which may grow slots_ and leave s dangling, or end the sequence,
    // in which case the returned handle is already stale.
    const SequenceHandle handle{idx, s.generation};
    run(idx); // the first step runs at once
    return handle;
}

void Scheduler::run(std::uint32_t idx) {
    slots_[idx].state = State::Running;
    // The outermost handle decides whether the sequence is over; active may be a nested child,
    // whose end is not the end of the slot.
    Sequence::Handle h = slots_[idx].handle;
    slots_[idx].active.resume();
    // The slot vector may have grown while the step ran.
    Slot& s = slots_[idx];
    if (h.done() || s.stopRequested) end(idx);
}

void Scheduler::end(std::uint32_t idx) {
    Slot& s = slots_[idx];
    if (s.state == State::Free) return;
    Sequence::Handle h = s.handle;
    s.handle = {};
    s.active = {};
    s.nestedCaptured.clear();
    s.owner = nullptr;
    s.captured = nullptr;
    s.name.clear();
    s.state = State::Free;
    s.stopRequested = false;
    // A handle holding slot 3, generation 7 stops matching once the slot moves on to 8, even if a
    // new sequence reuses it.
    ++s.generation;
    free_.push_back(idx);
    --live_;
    // Comes last, with the slot already free, because destroying the frame runs the destructors of
    // its locals, and those may call back into the scheduler.
    if (h) h.destroy();
}

void Scheduler::requestStop(std::uint32_t idx) {
    Slot& s = slots_[idx];
    if (s.state == State::Free) return;
    // A running coroutine cannot be destroyed under its own feet: it ends
    // when its current step returns.
    if (s.state == State::Running)
        s.stopRequested = true;
    else
        end(idx);
}

void Scheduler::stop(SequenceHandle h) {
    if (!h.valid() || h.slot >= slots_.size()) return;
    if (slots_[h.slot].generation != h.generation) return;
    requestStop(h.slot);
}

bool Scheduler::isRunning(SequenceHandle h) const {
    if (!h.valid() || h.slot >= slots_.size()) return false;
    const Slot& s = slots_[h.slot];
    return s.generation == h.generation && s.state != State::Free && !s.stopRequested;
}

void Scheduler::stopOwnedBy(const Component& owner) {
    // Walks a copy: ending a sequence can run code that starts another on the same owner and
    // changes its list.
    const auto list = owner.sequenceSlots_;
    for (std::uint32_t i : list)
        if (slots_[i].state != State::Free && slots_[i].owner == &owner) requestStop(i);
}

void Scheduler::stopNamed(const Component& owner, std::string_view name) {
    const auto list = owner.sequenceSlots_;
    for (std::uint32_t i : list) {
        const Slot& s = slots_[i];
        if (s.state != State::Free && s.owner == &owner && !s.name.empty() && s.name == name)
            requestStop(i);
    }
}

bool Scheduler::hasNamed(const Component& owner, std::string_view name) const {
    for (std::uint32_t i : owner.sequenceSlots_) {
        const Slot& s = slots_[i];
        if (s.state != State::Free && !s.stopRequested && s.owner == &owner && s.name == name)
            return true;
    }
    return false;
}

void Scheduler::enterNested(std::uint32_t idx, Sequence::Handle child) {
    Slot& s = slots_[idx];
    s.active = child;
    Component* c = child.promise().captured;
    if (c && c != s.owner && c != s.captured) {
        s.nestedCaptured.push_back(c);
        c->sequenceSlots_.push_back(idx);
    }
}

void Scheduler::setActive(std::uint32_t idx, std::coroutine_handle<> h) {
    slots_[idx].active = h;
}

void Scheduler::forget(const Component& c) {
    const auto list = c.sequenceSlots_;
    for (std::uint32_t i : list) {
        Slot& s = slots_[i];
        const bool nested = std::find(s.nestedCaptured.begin(), s.nestedCaptured.end(), &c) !=
                            s.nestedCaptured.end();
        if (s.state == State::Free || (s.owner != &c && s.captured != &c && !nested)) continue;
        if (s.state == State::Running) {
            // Still on the stack; it must not touch `c` again. Ending it is all we can do.
            s.stopRequested = true;
            s.owner = nullptr;
            s.captured = nullptr;
        } else {
            end(i);
        }
    }
}

// The entry keeps the current frame and the slot's generation for popDue to check. order_ breaks
// ties, so two waits both due at 5.0 resume in the order they began.
void Scheduler::suspendUntil(std::uint32_t idx, double due, bool realtime) {
    Slot& s = slots_[idx];
    s.state = State::Waiting;
    (realtime ? realtime_ : scaled_).push({due, order_++, frame_, idx, s.generation});
}

// A due time of -1 sorts ahead of timed waits at zero or later, and is met even while the game
// clock stands still at time scale 0.
void Scheduler::suspendForFrame(std::uint32_t idx) {
    Slot& s = slots_[idx];
    s.state = State::Waiting;
    // Due at once, but never in the frame that suspended it.
    scaled_.push({-1.0, order_++, frame_, idx, s.generation});
}

void Scheduler::popDue(Queue& q, double now, std::int64_t frame) {
    // Entries suspended in this very frame are set aside and pushed back after the loop; pushed
    // back inside it, they would be popped again without end. One from frame 8 is held in frame 8
    // and passes in frame 9.
    FrameList<Entry> later;
    while (!q.empty() && q.top().due <= now + kDueSlack) {
        Entry e = q.top();
        q.pop();
        const Slot& s = slots_[e.slot];
        if (s.generation != e.generation || s.state != State::Waiting) continue; // stale
        if (e.frame >= frame)
            later.push_back(e);
        else
            due_.push_back(e);
    }
    for (const Entry& e : later)
        q.push(e);
}

void Scheduler::resumeDue(double now, double realNow) {
    due_.clear();
    // Game-time waits first, then real-time ones, each in the order they fell due.
    popDue(scaled_, now, frame_);
    popDue(realtime_, realNow, frame_);
    // Swapped with a list kept for the purpose, so both keep their storage.
    static ScratchLists<Entry> scratch;
    auto lease = scratch.lease();
    std::vector<Entry>& batch = lease.list();
    batch.swap(due_);
    for (const Entry& e : batch) {
        const Slot& s = slots_[e.slot];
        // Checked again because a sequence resumed earlier in this batch may have stopped this
        // one.
        if (s.generation != e.generation || s.state != State::Waiting) continue;
        run(e.slot);
    }
}

} // namespace engine
