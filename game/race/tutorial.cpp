#include "game/race/tutorial.h"

#include "engine/input/virtual_input.h"
#include "engine/services/preferences.h"
#include "game/frontend/prefs_keys.h"

using namespace engine;

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->setActive(on);
}
} // namespace

void Tutorial::start() {
    Time::setTimeScale(kSlowTimeScale);
    for (const BtnsInfo& hint : ins)
        show(hint.Obj, false);
    startSequence(TutInfo(x));
}

Sequence Tutorial::TutInfo(int a) {
    if (a < 0 || a >= static_cast<int>(ins.size())) co_return;
    if (a > 0) {
        show(ins[static_cast<std::size_t>(a - 1)].animatedHand, false);
        show(InfoPnl, false);
        co_await engine::wait(kGap); // half a second of real time at a tenth of the speed
    }
    const BtnsInfo& hint = ins[static_cast<std::size_t>(a)];
    show(hint.Obj, true);
    show(hint.animatedHand, true);
    show(InfoPnl, true);
    if (Text* t = Discription.get()) t->setText(hint.info);
}

void Tutorial::update() {
    // The keys press the next button only while a pointer could: the panel
    // is up and the button takes presses. The press hides the panel, so one
    // key press never steps twice.
    // While the game is paused the keys belong to the pause screen: a last
    // hint stepped away under it would set the paused race going again.
    if (Time::timeScale() == 0.0f) return;
    Button* next = NextBtn.get();
    if (!next || !next->acceptsPointer()) return;
    if (VirtualInput::getKeyDown(KeyCode::Return) || VirtualInput::getKeyDown(KeyCode::Space) ||
        VirtualInput::getKeyDown(KeyCode::JoystickButton0))
        next->click();
}

void Tutorial::Next() {
    x = x + 1;
    if (x < static_cast<int>(ins.size())) {
        startSequence(TutInfo(x));
        return;
    }
    gameObject().setActive(false);
    Time::setTimeScale(1.0f);
    if (!ins.empty()) show(ins.back().animatedHand, false);
    Prefs::setInt(prefs::Tutorial, 1);
    destroy(gameObject());
}
