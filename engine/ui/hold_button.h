#pragma once
// An on-screen control that holds a virtual axis at a value, or a key, for as
// long as a pointer presses it: the riding controls. It lets go on pointer up
// and when it is hidden, disabled or made not interactable. The hold counts
// from the frame of the press, like a key.

#include <string>
#include <string_view>

#include "engine/input/key_code.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/selectable.h"

namespace engine {

class HoldButton : public Selectable {
  public:
    HoldButton();
    // Holds `axis` at `value` (-1..1).
    HoldButton(std::string_view axis, float value);
    // Holds `key`.
    explicit HoldButton(KeyCode key);
    ~HoldButton() override;

    void holdAxis(std::string_view axis, float value);
    void holdKey(KeyCode key);
    const std::string& axis() const { return axis_; }
    float axisValue() const { return value_; }
    KeyCode key() const { return key_; }
    bool holding() const { return holding_; }
    InputSource source() const { return source_; }

  protected:
    void pressed() override;
    void released() override;

  private:
    void apply(bool on);

    std::string axis_;
    float value_ = 0.0f;
    KeyCode key_ = KeyCode::None;
    InputSource source_;
    bool holding_ = false;
};

} // namespace engine
