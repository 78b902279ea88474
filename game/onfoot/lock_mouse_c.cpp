/*
 * Holds the pointer locked and hidden while this component runs: Escape frees it, and a left click
 * off the interface takes it back.
 */
#include "game/onfoot/lock_mouse_c.h"

#include "engine/input/virtual_input.h"
#include "engine/ui/ui_system.h"

using namespace engine;

void LockMouseC::lock() {
    VirtualInput::setCursorLockState(CursorLockMode::Locked);
    VirtualInput::setCursorVisible(false);
}

void LockMouseC::unlock() {
    VirtualInput::setCursorLockState(CursorLockMode::None);
    VirtualInput::setCursorVisible(true);
}

void LockMouseC::start() {
    lock();
}

// The lock state is kept in VirtualInput, not here, so it would outlast this object.
void LockMouseC::onDestroy() {
    unlock();
}

void LockMouseC::update() {
    const bool locked = VirtualInput::cursorLockState() == CursorLockMode::Locked;
    if (locked && VirtualInput::getKeyDown(KeyCode::Escape)) {
        unlock();
        return;
    }
    if (!locked && VirtualInput::getMouseButtonDown(0)) {
        const UiSystem* ui = UiSystem::find();
        // Without a UiSystem any left click locks again.
        if (!ui || !ui->isPointerOverUi(VirtualInput::mousePosition())) lock();
    }
}
