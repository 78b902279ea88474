#pragma once
// The state graph an Animator runs: named parameters with defaults, states
// with a length, looping and a speed, and transitions guarded by conditions.
// Built in code and shared, read-only, by every animator that uses it:
//
//     auto graph = std::make_shared<AnimatorController>("Mount");
//     graph->addBool("run").addTrigger("End");
//     graph->addState("Idle", 1.0f, true).addState("Run", 0.8f, true);
//     graph->addTransition("Idle", "Run").ifTrue("run");
//     graph->addAnyStateTransition("Finish").trigger("End");

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0.0f; // bool and int defaults too, as 0/1 and whole numbers
};

enum class ConditionMode {
    If,       // bool true, trigger set
    IfNot,    // bool false
    Greater,  // float or int above the threshold
    Less,     // float or int below the threshold
    Equals,   // int equal to the threshold
    NotEqual, // int not equal to it
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f; // seconds, at speed 1
    bool loop = false;
    float speed = 1.0f;
};

class AnimatorController;

// A transition out of one state (or out of whichever state is current, for
// an any-state transition). It fires when every condition holds and, with
// an exit time, once the state has played that far; the triggers among its
// conditions are consumed when it fires.
class AnimatorTransition {
  public:
    std::string from; // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f; // in normalised time of the state it leaves (1 = one whole play)
    // An any-state transition skips the state it would leave unless this is set.
    bool canTransitionToSelf = false;

    AnimatorTransition& when(std::string parameter, ConditionMode mode, float threshold = 0.0f);
    AnimatorTransition& ifTrue(std::string parameter) {
        return when(std::move(parameter), ConditionMode::If);
    }
    AnimatorTransition& ifFalse(std::string parameter) {
        return when(std::move(parameter), ConditionMode::IfNot);
    }
    AnimatorTransition& trigger(std::string parameter) {
        return when(std::move(parameter), ConditionMode::If);
    }
    AnimatorTransition& greater(std::string parameter, float v) {
        return when(std::move(parameter), ConditionMode::Greater, v);
    }
    AnimatorTransition& less(std::string parameter, float v) {
        return when(std::move(parameter), ConditionMode::Less, v);
    }
    AnimatorTransition& equals(std::string parameter, int v) {
        return when(std::move(parameter), ConditionMode::Equals, static_cast<float>(v));
    }
    AnimatorTransition& notEqual(std::string parameter, int v) {
        return when(std::move(parameter), ConditionMode::NotEqual, static_cast<float>(v));
    }
    AnimatorTransition& afterExitTime(float normalized = 1.0f);
    AnimatorTransition& toSelf(bool allowed = true);

  private:
    friend class AnimatorController;
    AnimatorController* owner_ = nullptr;
};

class AnimatorController {
  public:
    explicit AnimatorController(std::string name = {});
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;

    const std::string& name() const { return name_; }

    // A second parameter or state of an existing name is refused with a log line.
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& addInt(std::string name, int defaultValue = 0);
    AnimatorController& addTrigger(std::string name);
    // The first state added is the default state until setDefaultState.
    AnimatorController& addState(std::string name, float length, bool loop = false,
                                 float speed = 1.0f);
    AnimatorController& setDefaultState(std::string_view name);

    // The returned transition stays valid for the controller's life.
    AnimatorTransition& addTransition(std::string from, std::string to);
    AnimatorTransition& addAnyStateTransition(std::string to);

    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorStateDef>& states() const { return states_; }
    const std::deque<AnimatorTransition>& transitions() const { return transitions_; }
    int defaultState() const { return defaultState_; }

    // ---- resolved form, used by Animator ----------------------------------------
    struct Condition {
        int parameter;
        ConditionMode mode;
        float threshold;
    };
    struct Transition {
        int from; // -1: any state
        int to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime;
        bool canTransitionToSelf;
    };
    struct Resolved {
        std::vector<Transition> transitions;
        std::vector<int> anyState;             // transition indices, in the order added
        std::vector<std::vector<int>> byState; // per state, in the order added
    };
    // Rebuilt after any change. A transition that names an unknown state or
    // parameter, or tests a parameter in a way its type has no meaning for,
    // is left out with a log line.
    const Resolved& resolved() const;
    std::uint64_t revision() const { return revision_; }

  private:
    friend class AnimatorTransition;
    bool addParameter(std::string name, AnimatorParameterType type, float value);
    void touch() { ++revision_; }

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorStateDef> states_;
    std::deque<AnimatorTransition> transitions_;
    int defaultState_ = -1;
    std::uint64_t revision_ = 1;
    mutable std::uint64_t resolvedRevision_ = 0;
    mutable Resolved resolved_;
};

} // namespace engine
