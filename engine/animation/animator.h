#pragma once
// Runs an AnimatorController for one object: its own parameter values and
// current state over a shared graph.
//
// The animator advances in lateUpdate by Time::deltaTime (times its speed),
// so parameters set in any update of a frame are seen in that same frame,
// and it stands still at time scale 0. Disabling the component freezes it;
// parameters and play() still take effect and show once it runs again.
// There is one layer, the base layer.
//
// Unknown parameter or state names (and a parameter used as the wrong type)
// are ignored with one log line per name for each animator.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/animation/name_warnings.h"
#include "engine/core/component.h"

namespace engine {

struct AnimatorStateInfo {
    std::string_view name; // empty without a controller or states
    float length = 0.0f;   // seconds at speed 1
    // Looping states wrap into [0, 1); others stop at 1.
    float normalizedTime = 0.0f;
    bool loop = false;
};

class Animator : public Component {
  public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    // Resets every parameter to its default and enters the default state.
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    // A trigger stays set until a transition that tests it fires (which
    // consumes it) or resetTrigger.
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;
    bool hasParameter(std::string_view name) const;
    bool hasState(std::string_view name) const;

    // Switches to the state at once, from its start. Playing the current
    // state again carries on where it is (so a per-frame play holds it),
    // unless it is a non-looping state that has finished: that starts over.
    void play(std::string_view state);
    // Switches to the state at a normalised time (0 = its start), always.
    void play(std::string_view state, float normalizedTime);

    AnimatorStateInfo currentState() const;
    std::string_view currentStateName() const { return currentState().name; }
    float currentStateLength() const { return currentState().length; }
    float normalizedTime() const { return currentState().normalizedTime; }
    bool isInState(std::string_view name) const;

    // Multiplies every state's speed.
    float speed = 1.0f;

    // Moves the state on and takes at most one transition; lateUpdate calls
    // it with the frame time.
    void advance(float seconds);

    void lateUpdate() override;

  private:
    struct Value {
        float number = 0.0f; // float and int values (ints are whole)
        bool flag = false;   // bools and triggers
    };

    const AnimatorParameter* parameter(std::string_view name, AnimatorParameterType type,
                                       const char* typeName) const;
    Value* value(std::string_view name, AnimatorParameterType type, const char* typeName);
    const Value* value(std::string_view name, AnimatorParameterType type,
                       const char* typeName) const;
    void bind() const;
    bool holds(const AnimatorController::Condition& c) const;
    void enter(int state, double seconds);
    bool reportUnknownState(std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller_;
    mutable std::vector<Value> values_;
    int state_ = -1;
    double time_ = 0.0; // seconds into the current state
    mutable NameWarnings warned_;
};

} // namespace engine
