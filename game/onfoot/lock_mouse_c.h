#pragma once
// Locks and hides the cursor when the scene starts, so the mouse turns the
// camera. Escape frees it (to reach the buttons); a click on the world,
// away from every button, locks it again. Leaving the scene frees it, so the
// next screen has its pointer back.

#include "engine/core/engine.h"

class LockMouseC : public engine::Component {
  public:
    void start() override;
    void update() override;
    void onDestroy() override;
    static void lock();
    static void unlock();
};
