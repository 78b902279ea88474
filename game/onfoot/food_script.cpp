/*
 * The clip player is looked up once at start; each trigger entry then tests the tag before it
 * reads the preference.
 */
#include "game/onfoot/food_script.h"

#include "engine/animation/clip_player.h"
#include "engine/physics/collider.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

void FoodScript::start() {
    Eat = Ref<ClipPlayer>(getComponent<ClipPlayer>());
}

void FoodScript::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (Prefs::getInt(prefs::currentQuest) != 0) return;
    // An object without a clip player plays nothing.
    if (ClipPlayer* c = Eat.get()) c->play("Kang|IdleB");
}
