/*
 * Spaces the children evenly about the middle on every late update, so added or removed ones are
 * taken up.
 */
#include "game/kit/row_layout.h"

#include "engine/ui/canvas.h"

using namespace engine;

void RowLayout::lateUpdate() {
    arrange();
}

void RowLayout::arrange() {
    const auto& children = transform().children();
    const float n = static_cast<float>(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        GameObject& child = children[i]->gameObject();
        UiRect* rect = child.getComponent<UiRect>();
        if (!rect) continue;
        rect->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        // Three children 100 apart sit at -100, 0 and 100; one without a UiRect still keeps its
        // place.
        rect->setAnchoredPosition(
            {offset + (static_cast<float>(i) - (n - 1.0f) * 0.5f) * spacing, 0.0f});
    }
}
