/*
 * A press flips the open flag, starts the matching slide state and queues a delayed picture swap,
 * while a second component reads the animator's state each frame and places the tray from it.
 */
#include "game/race/quest_open_close.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

using namespace engine;

void questOpenClose::start() {
    anim = Ref<Animator>(getComponent<Animator>());
}

void questOpenClose::OpenClose() {
    const bool was = isOpen;
    isOpen = !isOpen;
    if (Animator* a = anim.get()) a->play(was ? "QuestSlide" : "QuestSlideR");
    // Closing passes 1 and so ends on questTray[1]; the choice is fixed at the press, not when the
    // wait ends.
    startSequence(wait(was ? 1 : 0));
}

Sequence questOpenClose::wait(int x) {
    co_await engine::wait(kSwapDelay);
    if (Button* b = openCloseBtn.get())
        if (Image* picture = b->image()) picture->setSprite(questTray[x == 0 ? 0 : 1]);
}

void QuestTraySlide::lateUpdate() {
    const Animator* a = getComponent<Animator>();
    UiRect* r = getComponent<UiRect>();
    if (!a || !r) return;
    const AnimatorStateInfo s = a->currentState();
    // Past the end of a slide this holds at 1, keeping the tray in place; t = 0.25 eases to k =
    // 0.156.
    const float t = std::clamp(s.normalizedTime, 0.0f, 1.0f);
    // Ease in and out so the tray neither jumps off nor stops dead.
    const float k = t * t * (3.0f - 2.0f * t);
    // In any other state the tray stays where it is.
    if (s.name == "QuestSlide")
        r->setAnchoredPosition(openAt + (closedAt - openAt) * k);
    else if (s.name == "QuestSlideR")
        r->setAnchoredPosition(closedAt + (openAt - closedAt) * k);
}
