#include "game/onfoot/global_condition_c.h"

#include "engine/core/log.h"

using namespace engine;

void GlobalConditionC::start() {
    if (checkFromStart) check();
}

void GlobalConditionC::update() {
    // Once passed and on its way out, it has run its action: a check from the
    // start and one in the same frame must not act twice.
    if (keepUpdate && !gameObject().isDestroying()) check();
}

bool GlobalConditionC::check() {
    if (eventId < 0 || eventId >= static_cast<int>(eventVar.size())) {
        // A counter outside the table can never be reached.
        static bool logged = false;
        if (!logged) Log::line("GlobalConditionC: event id ", eventId, " is outside 0..19");
        logged = true;
        return false;
    }
    if (eventVar[static_cast<std::size_t>(eventId)] < conditionValue) return false;
    switch (eventAction) {
    case EvAction::Spawn:
        if (targetTemplate) {
            GameObject& made =
                instantiate(targetTemplate, transform().position(), transform().rotation());
            if (!sendMsgTo.empty()) made.sendMessage(sendMsgTo);
        }
        break;
    case EvAction::Enable:
        if (GameObject* t = targetObject.get()) {
            t->setActive(true);
            if (!sendMsgTo.empty()) t->sendMessage(sendMsgTo);
        }
        break;
    case EvAction::Delete:
        if (GameObject* t = targetObject.get()) destroy(*t);
        break;
    case EvAction::None:
        if (GameObject* t = targetObject.get())
            if (!sendMsgTo.empty()) t->sendMessage(sendMsgTo);
        break;
    }
    if (destroyWhenPass) destroy(gameObject());
    return true;
}
