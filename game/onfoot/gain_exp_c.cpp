/*
 * Pays expGain once, in start, into the tagged player's CharacterStatusC; without either, nothing
 * is paid.
 */
#include "game/onfoot/gain_exp_c.h"

#include "game/kit/character_status_c.h"

using namespace engine;

void GainEXPC::start() {
    player = Ref<GameObject>(findWithTag("Player"));
    if (GameObject* p = player.get())
        if (auto* status = p->getComponent<CharacterStatusC>()) status->gainEXP(expGain);
}
