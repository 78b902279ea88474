/*
 * Plays a shared state graph for one object, holding that object's own parameter values, current
 * state index and time in the state. Setters and getters go through value() and parameter(), which
 * turn a name into an index, check its type and log a misuse. An index means the same parameter in
 * values_ and in the controller's list, so bind() has to append missing values before values_ is
 * read. Each frame advance() moves the time on, tests the resolved transitions against the values
 * and enters the target of the first that passes. State index -1 means there is nothing to play.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "integer";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}
} // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    setController(std::move(controller));
}

// The old values must be cleared before bind(), which appends missing entries and leaves existing
// ones alone. A null controller leaves the animator idle in state -1. So does a controller with no
// states yet: states added to it later do not start until play() or another setController().
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    state_ = -1;
    time_ = 0.0;
    if (!controller_) return;
    bind();
    state_ = controller_->defaultState();
}

// Parameters added to the controller after this animator started get their defaults.
void Animator::bind() const {
    if (!controller_) return;
    const auto& params = controller_->parameters();
    // Counting from the values already held keeps what was set: with 2 values and 3 parameters,
    // just the third gets its default. The method is const and values_ mutable so that getters can
    // call it too.
    for (std::size_t i = values_.size(); i < params.size(); ++i) {
        Value v;
        v.number = params[i].defaultValue;
        // A trigger starts unset whatever its default.
        v.flag = params[i].type == AnimatorParameterType::Bool && params[i].defaultValue != 0.0f;
        values_.push_back(v);
    }
}

// Returns null after a failed lookup, on which setters do nothing and getters give false or 0. On
// success bind() has run, so value() can index values_ even for a parameter just added to the
// controller.
const AnimatorParameter* Animator::parameter(std::string_view name, AnimatorParameterType type,
                                             const char* typeName) const {
    const std::string& who = gameObject().name();
    if (!controller_) {
        if (warned_.first("parameter", name))
            Log::line("animator on \"", who, "\" has no controller; parameter \"", name,
                      "\" ignored");
        return nullptr;
    }
    const int i = controller_->parameterIndex(name);
    if (i < 0) {
        if (warned_.first("parameter", name))
            Log::line("animator on \"", who, "\": no parameter \"", name, "\" in controller \"",
                      controller_->name(), "\"; ignored");
        return nullptr;
    }
    const AnimatorParameter& p = controller_->parameters()[static_cast<std::size_t>(i)];
    // The log call needs engine::typeName because the argument typeName hides the function.
    if (p.type != type) {
        if (warned_.first("parameter", name))
            Log::line("animator on \"", who, "\": parameter \"", name, "\" is a ",
                      engine::typeName(p.type), ", not a ", typeName, "; ignored");
        return nullptr;
    }
    bind();
    return &p;
}

// The pointer leads into values_, which may reallocate when bind() appends, so use it at once and
// do not keep it.
Animator::Value* Animator::value(std::string_view name, AnimatorParameterType type,
                                 const char* typeName) {
    if (!parameter(name, type, typeName)) return nullptr;
    return &values_[static_cast<std::size_t>(controller_->parameterIndex(name))];
}

const Animator::Value* Animator::value(std::string_view name, AnimatorParameterType type,
                                       const char* typeName) const {
    if (!parameter(name, type, typeName)) return nullptr;
    return &values_[static_cast<std::size_t>(controller_->parameterIndex(name))];
}

void Animator::setBool(std::string_view name, bool v) {
    if (Value* p = value(name, AnimatorParameterType::Bool, "bool")) p->flag = v;
}

bool Animator::getBool(std::string_view name) const {
    const Value* p = value(name, AnimatorParameterType::Bool, "bool");
    return p && p->flag;
}

void Animator::setFloat(std::string_view name, float v) {
    if (Value* p = value(name, AnimatorParameterType::Float, "float")) p->number = v;
}

float Animator::getFloat(std::string_view name) const {
    const Value* p = value(name, AnimatorParameterType::Float, "float");
    return p ? p->number : 0.0f;
}

// Ints share the float field, which holds whole numbers exactly up to 16777216 (2^24) in
// magnitude.
void Animator::setInteger(std::string_view name, int v) {
    if (Value* p = value(name, AnimatorParameterType::Int, "integer"))
        p->number = static_cast<float>(v);
}

int Animator::getInteger(std::string_view name) const {
    const Value* p = value(name, AnimatorParameterType::Int, "integer");
    return p ? static_cast<int>(p->number) : 0;
}

void Animator::setTrigger(std::string_view name) {
    if (Value* p = value(name, AnimatorParameterType::Trigger, "trigger")) p->flag = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (Value* p = value(name, AnimatorParameterType::Trigger, "trigger")) p->flag = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
    const Value* p = value(name, AnimatorParameterType::Trigger, "trigger");
    return p && p->flag;
}

bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

bool Animator::hasState(std::string_view name) const {
    return controller_ && controller_->stateIndex(name) >= 0;
}

// Returns whether a line was logged; a missing controller and a missing state get different
// wording.
bool Animator::reportUnknownState(std::string_view name) const {
    if (!warned_.first("state", name)) return false;
    if (!controller_)
        Log::line("animator on \"", gameObject().name(), "\" has no controller; state \"", name,
                  "\" not played");
    else
        Log::line("animator on \"", gameObject().name(), "\": no state \"", name,
                  "\" in controller \"", controller_->name(), "\"; not played");
    return true;
}

void Animator::play(std::string_view name) {
    const int s = controller_ ? controller_->stateIndex(name) : -1;
    if (s < 0) {
        reportUnknownState(name);
        return;
    }
    // For a non-looping state of length 1, a call at 0.4 s changes nothing, while one at 1.2 s
    // falls through and restarts it from 0.
    if (s == state_) {
        const AnimatorStateDef& def = controller_->states()[static_cast<std::size_t>(s)];
        if (def.loop || time_ < def.length) return;
    }
    enter(s, 0.0);
}

void Animator::play(std::string_view name, float normalizedTime) {
    const int s = controller_ ? controller_->stateIndex(name) : -1;
    if (s < 0) {
        reportUnknownState(name);
        return;
    }
    const float length = controller_->states()[static_cast<std::size_t>(s)].length;
    // Normalised time scales by the state's length: 0.5 of a 2 s state starts at 1 s. NaN and
    // infinity start at 0.
    enter(s, std::isfinite(normalizedTime) ? static_cast<double>(normalizedTime) * length : 0.0);
}

// Negative times become 0, but there is no upper limit: 1.5 plays of a 2 s looping state are
// stored as 3 s, which currentState() reports as 0.5.
void Animator::enter(int state, double seconds) {
    state_ = state;
    time_ = seconds < 0.0 ? 0.0 : seconds;
}

// The name in the result is a view into the controller's state list, so it must not be kept past a
// change to that list.
AnimatorStateInfo Animator::currentState() const {
    if (!controller_ || state_ < 0) return {};
    const AnimatorStateDef& def = controller_->states()[static_cast<std::size_t>(state_)];
    AnimatorStateInfo info{def.name, def.length, 0.0f, def.loop};
    // A zero length cannot be divided by: a looping state counts as at its start, any other as
    // finished.
    if (def.length <= 0.0f) {
        info.normalizedTime = def.loop ? 0.0f : 1.0f;
    } else if (def.loop) {
        // fmod keeps the sign of the time, so a state run backwards to -0.25 of its length gives
        // -0.25 and is moved up to 0.75.
        const double n = std::fmod(time_ / def.length, 1.0);
        info.normalizedTime = static_cast<float>(n < 0.0 ? n + 1.0 : n);
    } else {
        info.normalizedTime = static_cast<float>(std::min(time_ / def.length, 1.0));
    }
    return info;
}

bool Animator::isInState(std::string_view name) const {
    return controller_ && state_ >= 0 &&
           controller_->states()[static_cast<std::size_t>(state_)].name == name;
}

// Indexes values_ directly, so bind() must have run since the last parameter was added; advance()
// sees to that. Bools and triggers are tested through flag, floats and ints through number.
bool Animator::holds(const AnimatorController::Condition& c) const {
    const Value& v = values_[static_cast<std::size_t>(c.parameter)];
    switch (c.mode) {
    case ConditionMode::If:
        return v.flag;
    case ConditionMode::IfNot:
        return !v.flag;
    case ConditionMode::Greater:
        return v.number > c.threshold;
    case ConditionMode::Less:
        return v.number < c.threshold;
    case ConditionMode::Equals:
        return v.number == c.threshold;
    case ConditionMode::NotEqual:
        return v.number != c.threshold;
    }
    return false;
}

void Animator::advance(float seconds) {
    if (!controller_ || state_ < 0) return;
    bind();
    const auto& states = controller_->states();
    if (static_cast<std::size_t>(state_) >= states.size()) return;
    const AnimatorStateDef& def = states[static_cast<std::size_t>(state_)];
    // Both speeds multiply: 0.5 s at state speed 2 and animator speed 0.5 adds 0.5 s.
    time_ += static_cast<double>(seconds) * def.speed * speed;

    // How many whole plays of the state have passed, for exit times.
    const double played = def.length > 0.0f ? time_ / def.length : 1e30;
    const auto& r = controller_->resolved();
    auto tryFire = [&](int index) {
        const AnimatorController::Transition& t = r.transitions[static_cast<std::size_t>(index)];
        // Without this, an any-state transition whose condition stays true would re-enter its
        // target on every advance and hold it at time 0.
        if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) return false;
        if (t.hasExitTime && played < t.exitTime) return false;
        for (const auto& c : t.conditions)
            if (!holds(c)) return false;
        const auto& params = controller_->parameters();
        // Triggers are cleared in a second pass, once every condition has held; clearing them
        // while testing would lose a trigger when a later condition fails.
        for (const auto& c : t.conditions)
            if (params[static_cast<std::size_t>(c.parameter)].type ==
                AnimatorParameterType::Trigger)
                values_[static_cast<std::size_t>(c.parameter)].flag = false;
        // The new state starts at 0; time by which the old one overran is not carried over.
        enter(t.to, 0.0);
        return true;
    };
    // Any-state transitions come before the state's own, each group in the order added. Returning
    // after the first that fires matters, because enter() has changed state_ and played belongs to
    // the state just left.
    for (int i : r.anyState)
        if (tryFire(i)) return;
    if (static_cast<std::size_t>(state_) < r.byState.size())
        for (int i : r.byState[static_cast<std::size_t>(state_)])
            if (tryFire(i)) return;
}

void Animator::lateUpdate() {
    advance(Time::deltaTime());
}

} // namespace engine
