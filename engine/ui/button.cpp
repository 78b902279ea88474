/*
 * Both paths invoke onClick, but only click() checks acceptsPointer() first.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::click() {
    if (!acceptsPointer()) return false;
    onClick.invoke();
    return true;
}

void Button::clicked() {
    onClick.invoke();
}

} // namespace engine
