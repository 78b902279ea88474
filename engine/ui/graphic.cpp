/*
 * Finds a graphic's rectangle by working out its layout afresh on each call.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

Rect Graphic::rect() const {
    return ui::layoutOf(gameObject()).rect;
}

UiRect* Graphic::uiRect() const {
    return getComponent<UiRect>();
}

} // namespace engine
