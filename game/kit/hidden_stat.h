#pragma once
// Abilities a character has without showing them: the double jump, draining
// health on touch, guarding on its own, spending less mana. Held by every
// character's status; equipment adds to it.

struct HiddenStat {
    bool doubleJump = false;
    int drainTouch = 0;
    int autoGuard = 0;
    int mpReduce = 0;
};
