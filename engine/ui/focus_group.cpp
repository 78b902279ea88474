/*
 * Works out which controls of a panel can be selected at the moment. The list is rebuilt from the
 * live objects on each call, and the remembered selection is checked against it.
 */
#include "engine/ui/focus_group.h"

#include <algorithm>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {
void collect(const GameObject& go, std::vector<Selectable*>& out) {
    for (const auto& c : go.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->acceptsPointer()) {
            out.push_back(s);
            // One entry per object: a second usable control on the same object is left out.
            break;
        }
    for (const Transform* child : go.transform().children())
        if (child->gameObject().activeInHierarchy()) collect(child->gameObject(), out);
}
} // namespace

std::vector<Selectable*> FocusGroup::controls() const {
    std::vector<Selectable*> out;
    if (!navigable || !isActiveAndEnabled()) return out;
    if (order.empty()) {
        collect(gameObject(), out);
        return out;
    }
    for (const auto& r : order)
        if (Selectable* s = r.get(); s && s->acceptsPointer()) out.push_back(s);
    return out;
}

Selectable* FocusGroup::selected() const {
    Selectable* s = selected_.get();
    if (!s || !s->acceptsPointer()) return nullptr;
    const auto now = controls();
    // A control can still accept the pointer yet have left the order or the panel, so membership
    // is tested too.
    return std::find(now.begin(), now.end(), s) != now.end() ? s : nullptr;
}

void FocusGroup::onDisable() {
    selected_ = nullptr;
    moved_ = false;
}

} // namespace engine
