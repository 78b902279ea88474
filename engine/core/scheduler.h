#pragma once
// Runs timed sequences for the engine. Components reach it through their
// own startSequence / invokeRepeating; the frame resumes what is due.

#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/sequence.h"

namespace engine {

class Component;

class Scheduler {
  public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Runs the first step of `seq` at once; `owner` owns what follows.
    SequenceHandle start(Component& owner, Sequence seq, std::string name = {});
    void stop(SequenceHandle h);
    bool isRunning(SequenceHandle h) const;
    // Ends the sequences that `owner` owns (all, or those with that name).
    void stopOwnedBy(const Component& owner);
    void stopNamed(const Component& owner, std::string_view name);
    bool hasNamed(const Component& owner, std::string_view name) const;
    // A component is going away: end what it owns and what captured it.
    void forget(const Component& component);

    // Resumes every sequence that is due at `now` (game time) or `realNow`,
    // in the order they became due.
    void resumeDue(double now, double realNow);
    // Marks the start of a frame: nothing suspended from here on resumes before the next one.
    void beginFrame(std::int64_t frame) { frame_ = frame; }
    std::size_t runningCount() const { return live_; }

    // Used by the awaiters.
    void suspendUntil(std::uint32_t slot, double due, bool realtime);
    void suspendForFrame(std::uint32_t slot);
    // A nested sequence begins in `slot`: it is what resumes from now on.
    void enterNested(std::uint32_t slot, Sequence::Handle child);
    // The awaiters tell which coroutine of the slot suspended.
    void setActive(std::uint32_t slot, std::coroutine_handle<> h);

  private:
    enum class State : std::uint8_t { Free, Running, Waiting };
    struct Slot {
        Sequence::Handle handle;        // the outermost coroutine
        std::coroutine_handle<> active; // the one to resume (innermost)
        Component* owner = nullptr;
        Component* captured = nullptr;
        std::vector<Component*> nestedCaptured; // captured by nested sequences
        std::string name;
        std::uint32_t generation = 0;
        State state = State::Free;
        bool stopRequested = false;
    };
    struct Entry {
        double due;
        std::uint64_t order;
        std::int64_t frame;
        std::uint32_t slot;
        std::uint32_t generation;
        bool operator>(const Entry& o) const {
            return due != o.due ? due > o.due : order > o.order;
        }
    };
    using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;

    void end(std::uint32_t slot);
    void requestStop(std::uint32_t slot);
    void run(std::uint32_t slot);
    void popDue(Queue& q, double now, std::int64_t frame);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    Queue scaled_, realtime_;
    std::vector<Entry> due_;
    std::uint64_t order_ = 0;
    std::int64_t frame_ = 0;
    std::size_t live_ = 0;
};

} // namespace engine
