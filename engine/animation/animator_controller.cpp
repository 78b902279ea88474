/*
 * Builds a state graph by name and turns it into the index form that Animator runs. Parameters,
 * states and transitions are appended to their lists, and the builder methods call touch() to
 * raise the revision. resolved() compares that revision with the one it last built from and
 * rebuilds its cache when they differ. Names in transitions are looked up there and not when
 * added, so a transition may be written before the states and parameters it mentions.
 */
#include "engine/animation/animator_controller.h"

#include "engine/core/log.h"

namespace engine {

// Conditions add up: all of them must hold for the transition to fire. Raising the owner's
// revision is what makes resolved() pick up the new condition; a transition that no controller
// created has no owner to tell.
AnimatorTransition& AnimatorTransition::when(std::string parameter, ConditionMode mode,
                                             float threshold) {
    conditions.push_back({std::move(parameter), mode, threshold});
    if (owner_) owner_->touch();
    return *this;
}

AnimatorTransition& AnimatorTransition::afterExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    if (owner_) owner_->touch();
    return *this;
}

// Matters for any-state transitions alone; one written from a state to itself fires without it.
AnimatorTransition& AnimatorTransition::toSelf(bool allowed) {
    canTransitionToSelf = allowed;
    if (owner_) owner_->touch();
    return *this;
}

AnimatorController::AnimatorController(std::string name) : name_(std::move(name)) {}

// Parameters are appended and keep their position, since animators store their values by the same
// index. A refused duplicate leaves the first one's type and default as they were.
bool AnimatorController::addParameter(std::string name, AnimatorParameterType type, float value) {
    if (parameterIndex(name) >= 0) {
        Log::line("animator controller \"", name_, "\": parameter \"", name,
                  "\" is already defined; the first one stays");
        return false;
    }
    parameters_.push_back({std::move(name), type, value});
    touch();
    return true;
}

AnimatorController& AnimatorController::addBool(std::string name, bool defaultValue) {
    addParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float defaultValue) {
    addParameter(std::move(name), AnimatorParameterType::Float, defaultValue);
    return *this;
}

AnimatorController& AnimatorController::addInt(std::string name, int defaultValue) {
    addParameter(std::move(name), AnimatorParameterType::Int, static_cast<float>(defaultValue));
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    addParameter(std::move(name), AnimatorParameterType::Trigger, 0.0f);
    return *this;
}

AnimatorController& AnimatorController::addState(std::string name, float length, bool loop,
                                                 float speed) {
    if (stateIndex(name) >= 0) {
        Log::line("animator controller \"", name_, "\": state \"", name,
                  "\" is already defined; the first one stays");
        return *this;
    }
    // Written as a negated test so that NaN is caught along with negative lengths.
    if (!(length >= 0.0f)) {
        Log::line("animator controller \"", name_, "\": state \"", name, "\" has length ", length,
                  "; using 0");
        length = 0.0f;
    }
    states_.push_back({std::move(name), length, loop, speed});
    // The first state gets index 0 and becomes the default; later additions leave the choice
    // alone.
    if (defaultState_ < 0) defaultState_ = 0;
    touch();
    return *this;
}

// An unknown name leaves the previous default in place. Animators read the default in
// setController(), so those already running stay in their state.
AnimatorController& AnimatorController::setDefaultState(std::string_view name) {
    const int i = stateIndex(name);
    if (i < 0)
        Log::line("animator controller \"", name_, "\": no state \"", name,
                  "\" to make the default");
    else
        defaultState_ = i;
    touch();
    return *this;
}

// The deque keeps references to its elements valid as more are appended, so callers can go on
// chaining on the result. An empty from means any state.
AnimatorTransition& AnimatorController::addTransition(std::string from, std::string to) {
    AnimatorTransition& t = transitions_.emplace_back();
    t.from = std::move(from);
    t.to = std::move(to);
    t.owner_ = this;
    touch();
    return t;
}

AnimatorTransition& AnimatorController::addAnyStateTransition(std::string to) {
    return addTransition({}, std::move(to));
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

namespace {
// Says which tests make sense for a type. A trigger can be tested just for being set, a float has
// no equality tests, and an int allows all four comparisons.
bool modeFits(AnimatorParameterType type, ConditionMode mode) {
    switch (type) {
    case AnimatorParameterType::Bool:
        return mode == ConditionMode::If || mode == ConditionMode::IfNot;
    case AnimatorParameterType::Trigger:
        return mode == ConditionMode::If;
    case AnimatorParameterType::Float:
        return mode == ConditionMode::Greater || mode == ConditionMode::Less;
    case AnimatorParameterType::Int:
        return mode != ConditionMode::If && mode != ConditionMode::IfNot;
    }
    return false;
}
} // namespace

// Revisions start at 1 and resolvedRevision_ at 0, so the first call builds. A rebuild replaces
// the contents behind the returned reference, so do not hold on to its transition indices across a
// change to the graph.
const AnimatorController::Resolved& AnimatorController::resolved() const {
    if (resolvedRevision_ == revision_) return resolved_;
    resolvedRevision_ = revision_;
    resolved_ = Resolved{};
    // One list per state, empty where a state has no transitions, so that a valid state index is
    // also valid here.
    resolved_.byState.resize(states_.size());
    for (const AnimatorTransition& t : transitions_) {
        const std::string label =
            (t.from.empty() ? std::string("any state") : t.from) + " -> " + t.to;
        Transition r{-1, stateIndex(t.to), {}, t.hasExitTime, t.exitTime, t.canTransitionToSelf};
        if (!t.from.empty()) r.from = stateIndex(t.from);
        // A from of -1 means either any state or a failed lookup, so the name has to be checked as
        // well; otherwise a misspelt state would turn into an any-state transition.
        if (r.to < 0 || (!t.from.empty() && r.from < 0)) {
            Log::line("animator controller \"", name_, "\": transition ", label,
                      " names an unknown state; left out");
            continue;
        }
        bool usable = true;
        for (const AnimatorCondition& c : t.conditions) {
            const int p = parameterIndex(c.parameter);
            if (p < 0) {
                Log::line("animator controller \"", name_, "\": transition ", label,
                          " tests unknown parameter \"", c.parameter, "\"; left out");
                usable = false;
                break;
            }
            if (!modeFits(parameters_[static_cast<std::size_t>(p)].type, c.mode)) {
                Log::line("animator controller \"", name_, "\": transition ", label,
                          " tests parameter \"", c.parameter,
                          "\" in a way its type does not allow; left out");
                usable = false;
                break;
            }
            r.conditions.push_back({p, c.mode, c.threshold});
        }
        // The whole transition is dropped, because leaving out just the bad condition would let it
        // fire more easily than written.
        if (!usable) continue;
        // Taken before the push below, so it is the position r will have. If the second of three
        // transitions is left out, the first and third get 0 and 1.
        const int index = static_cast<int>(resolved_.transitions.size());
        if (r.from < 0)
            resolved_.anyState.push_back(index);
        else
            resolved_.byState[static_cast<std::size_t>(r.from)].push_back(index);
        resolved_.transitions.push_back(std::move(r));
    }
    return resolved_;
}

} // namespace engine
