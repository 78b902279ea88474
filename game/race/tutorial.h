#pragma once
// The first race's hints. The tutorial sits on the tutorial panel that the
// race controller shows after the go signal until the hints have been seen
// once. It slows the game to a tenth, hides the riding controls and then
// reveals them one at a time, each with a pointing hand and a line of text on
// the hint panel; the panel's next button steps on. After the last hint the
// game runs at full speed again and the preference "Tutorial" records that
// the hints are done, so they never show again on this device.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

// One hint: the control it introduces, the hand that points at it and its text.
struct BtnsInfo {
    engine::Ref<engine::GameObject> Obj;          // hidden at the start, shown with its hint
    engine::Ref<engine::GameObject> animatedHand; // shown only while its hint is current
    std::string info;
};

class Tutorial : public engine::Component {
  public:
    // Game speed while the hints run.
    static constexpr float kSlowTimeScale = 0.1f;
    // Game seconds the panel stays away between two hints.
    static constexpr float kGap = 0.05f;

    // ---- configuration ----
    engine::Ref<engine::GameObject> InfoPnl; // the hint panel: the text and the next button
    engine::Ref<engine::Text> Discription;   // the hint text on it
    std::vector<BtnsInfo> ins = std::vector<BtnsInfo>(5);
    // The panel's next button. Return, Space and the gamepad's A press it
    // while it shows, as the mouse and touch do.
    engine::Ref<engine::Button> NextBtn;

    // ---- state ----
    int x = 0; // the current hint

    void start() override;
    void update() override;

    // The next button: the next hint, or the end of the tutorial.
    void Next();

  private:
    engine::Sequence TutInfo(int a);
};
