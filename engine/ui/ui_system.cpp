/*
 * Turns mouse, touch and navigation input into presses, clicks, hover and selection of controls,
 * and lists the graphics to draw. One walk over the canvases, in drawing order, serves the draw
 * list, hit tests, the layout check and the search for the active focus group, so the last match
 * is the topmost. pointersSampled handles presses and queues clicks; inputSampled then runs the
 * clicks, the queued commands and the typed text. Controls are remembered through Ref handles and
 * tested before use, since a listener may destroy them between two steps.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

namespace {
// Touches carry the finger ids the program gives them; the mouse never clashes.
constexpr int kMousePointer = std::numeric_limits<int>::min();

// A root canvas that draws: active, enabled, and not inside another canvas
// (a canvas inside a canvas is laid out and drawn as part of the outer one).
bool drawsAsRoot(const Canvas& c) {
    if (!c.isActiveAndEnabled()) return false;
    // Starts at the parent, or the canvas would find itself. Whether the outer canvas is enabled
    // is not asked, so an inner canvas does not become a root when the outer one is switched off.
    for (const Transform* t = c.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}
} // namespace

UiSystem::UiSystem(Scene&) {
    VirtualInput::attach();
    VirtualInput::addListener(*this);
}

UiSystem::~UiSystem() {
    // Only unhook: the engine (and the input of it) is going away.
    VirtualInput::removeListener(*this);
}

// Creates the system in the persistent scene the first time it is needed; find only looks and may
// return null.
UiSystem& UiSystem::current() {
    Scene& persistent = Engine::current().persistentScene();
    if (UiSystem* s = persistent.findSystem<UiSystem>()) return *s;
    return persistent.system<UiSystem>();
}

UiSystem* UiSystem::find() {
    Engine* e = Engine::currentOrNull();
    return e ? e->persistentScene().findSystem<UiSystem>() : nullptr;
}

// ---- canvases and drawing -------------------------------------------------------

void UiSystem::addCanvas(Canvas& canvas) {
    // A canvas listed twice would be drawn and visited twice.
    for (const auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::removeCanvas(Canvas& canvas) {
    // Handles whose canvas is already gone are dropped on the same pass.
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; }),
                    canvases_.end());
}

FrameList<Canvas*> UiSystem::canvases() const {
    FrameList<Canvas*> out;
    for (const auto& c : canvases_)
        if (Canvas* canvas = c.get(); canvas && drawsAsRoot(*canvas)) out.push_back(canvas);
    // Serials are unique, so the order is total and a plain sort (which needs
    // no buffer of its own) gives the same order a stable one would.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder() != b->sortOrder()) return a->sortOrder() < b->sortOrder();
        return a->serial() < b->serial();
    });
    return out;
}

// Calls fn for a parent before its children and for siblings in child order, so whatever comes
// later lies on top. The Node points at a layout on the stack of this walk: callers may copy its
// rect or scale but must not keep the pointer after fn returns.
void UiSystem::visit(const std::function<void(const Node&)>& fn) const {
    struct Walk {
        const std::function<void(const Node&)>& fn;
        void operator()(const GameObject& go, const UiLayout& layout) const {
            fn(Node{&go, &layout});
            for (const Transform* child : go.transform().children()) {
                const GameObject& c = child->gameObject();
                // Skips the whole subtree, not just this object.
                if (!c.activeInHierarchy()) continue;
                const UiLayout inner = ui::childLayout(c, layout);
                (*this)(c, inner);
            }
        }
    };
    for (const Canvas* canvas : canvases()) {
        const UiLayout root = ui::canvasLayout(*canvas);
        Walk{fn}(canvas->gameObject(), root);
    }
}

std::vector<UiSystem::DrawItem> UiSystem::drawList() const {
    std::vector<DrawItem> out;
    visit([&](const Node& n) {
        for (const auto& c : n.object->components())
            if (const auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->isActiveAndEnabled())
                out.push_back({g, n.layout->rect, n.layout->scale});
    });
    return out;
}

// ---- hits -------------------------------------------------------------------------

const GameObject* UiSystem::topHit(Vec2 p) const {
    const GameObject* top = nullptr;
    visit([&](const Node& n) {
        // Leaves only this node: children are still visited, so one that sticks out of its
        // parent's rectangle can be hit there.
        if (!n.layout->rect.contains(p)) return;
        for (const auto& c : n.object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            // A selectable catches the pointer even without a graphic that does. Each later hit
            // replaces the earlier one, which leaves the topmost object.
            if ((g && g->raycastTarget()) || dynamic_cast<const Selectable*>(c.get())) {
                top = n.object;
                return;
            }
        }
    });
    return top;
}

Selectable* UiSystem::selectableAt(Vec2 p) const {
    const GameObject* top = topHit(p);
    // Climbs from the hit object, so pressing an icon inside a button finds the button. A panel
    // that catches the pointer but has no selectable above it in the hierarchy gives null, and so
    // shields the controls it covers.
    for (const Transform* t = top ? &top->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled())
                return s;
    return nullptr;
}

bool UiSystem::isPointerOverUi(Vec2 p) const {
    return topHit(p) != nullptr;
}

// ---- layout check -----------------------------------------------------------------

std::vector<std::string> UiSystem::layoutProblems() const {
    const Vec2 screen = Screen::size();
    constexpr float kSlack = 0.5f; // pixels of rounding
    auto outside = [&](const Rect& r) {
        return r.x < -kSlack || r.y < -kSlack || r.x + r.width > screen.x + kSlack ||
               r.y + r.height > screen.y + kSlack;
    };
    auto describe = [](const GameObject& g, const Rect& r) {
        return "\"" + g.name() + "\" at " + std::to_string(int(std::lround(r.x))) + "," +
               std::to_string(int(std::lround(r.y))) + " size " +
               std::to_string(int(std::lround(r.width))) + "x" +
               std::to_string(int(std::lround(r.height)));
    };
    std::vector<std::string> out;
    struct Control {
        const Selectable* s;
        Rect r;
    };
    std::vector<Control> controls;
    visit([&](const Node& n) {
        const Rect& r = n.layout->rect;
        for (const auto& c : n.object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* s = dynamic_cast<const Selectable*>(c.get())) {
                if (outside(r))
                    out.push_back("control " + describe(*n.object, r) + " is off screen");
                controls.push_back({s, r});
                break;
            }
            if (const auto* t = dynamic_cast<const Text*>(c.get()); t && !t->text().empty()) {
                if (outside(r)) out.push_back("text " + describe(*n.object, r) + " is off screen");
                break;
            }
        }
    });
    auto inside = [](const Transform* t, const Transform* ancestor) {
        for (; t; t = t->parent())
            if (t == ancestor) return true;
        return false;
    };
    // These point into controls, which must not grow from here on.
    std::vector<const Control*> inView;
    // Only controls that win a press at their own centre are compared, so buttons covered by a
    // dialog are not reported as overlapping it.
    for (const Control& c : controls)
        if (selectableAt(c.r.center()) == c.s) inView.push_back(&c);
    for (std::size_t i = 0; i < inView.size(); ++i)
        for (std::size_t j = i + 1; j < inView.size(); ++j) {
            const Control& a = *inView[i];
            const Control& b = *inView[j];
            // Width of the shared area, zero or less when the two are apart: 0 to 100 and 90 to
            // 190 share 10. Both sides must exceed the slack, so controls that merely touch pass.
            const float w = std::min(a.r.x + a.r.width, b.r.x + b.r.width) - std::max(a.r.x, b.r.x);
            const float h =
                std::min(a.r.y + a.r.height, b.r.y + b.r.height) - std::max(a.r.y, b.r.y);
            if (w <= kSlack || h <= kSlack) continue;
            // A control inside another is meant to overlap it.
            if (inside(&a.s->transform(), &b.s->transform()) ||
                inside(&b.s->transform(), &a.s->transform()))
                continue;
            out.push_back("controls " + describe(a.s->gameObject(), a.r) + " and " +
                          describe(b.s->gameObject(), b.r) + " overlap");
        }
    return out;
}

// ---- focus ------------------------------------------------------------------------

InputField* UiSystem::focusedField() const {
    return focused_.get();
}

void UiSystem::setFocus(InputField* field) {
    // Only records the field; the one focused before is not told, which is why press calls endEdit
    // itself.
    focused_ = field;
}

// ---- pointer dispatch -------------------------------------------------------------

void UiSystem::press(int pointerId, Vec2 p) {
    Selectable* s = selectableAt(p);
    // Pressing anywhere else ends the edit of the focused field.
    if (InputField* f = focused_.get(); f && f != s) f->endEdit();
    // Forgets a press of this pointer that never got its release, so that each id has at most one
    // entry.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [&](const Pointer& x) { return x.id == pointerId; }),
                    pointers_.end());
    // A control that does not accept the pointer is not pressed, though the edit above has ended
    // all the same.
    if (!s || !s->acceptsPointer()) return;
    pointers_.push_back({pointerId, Ref<Selectable>(s)});
    s->pointerDown(pointerId);
}

void UiSystem::release(int pointerId, Vec2 p, bool click) {
    const auto it = std::find_if(pointers_.begin(), pointers_.end(),
                                 [&](const Pointer& x) { return x.id == pointerId; });
    if (it == pointers_.end()) return;
    // Copied, because erasing the entry invalidates it.
    Ref<Selectable> pressed = it->pressed;
    pointers_.erase(it);
    Selectable* s = pressed.get();
    if (!s) return;
    // Tested before pointerUp, whose effects could change what lies under the point. Sliding off
    // the control before letting go gives no click.
    const bool over = selectableAt(p) == s;
    s->pointerUp(pointerId);
    // Only queued here; inputSampled runs it and asks acceptsPointer once more.
    if (click && over && s->acceptsPointer()) clicks_.push_back(pressed);
}

void UiSystem::updateHover() {
    Selectable* now = nullptr;
    // Hover belongs to a free mouse; touches never cause it.
    if (VirtualInput::mousePresent() && VirtualInput::cursorLockState() != CursorLockMode::Locked) {
        Selectable* s = selectableAt(VirtualInput::mousePosition());
        if (s && s->acceptsPointer()) now = s;
    }
    Selectable* before = hovered_.get();
    // A resting mouse stops here, so it does not pull the selection back after the keyboard has
    // moved it.
    if (before == now) return;
    if (before) before->setHovered(false);
    if (now) now->setHovered(true);
    hovered_ = now;
    if (now) select(now);
}

// ---- keyboard and gamepad navigation ----------------------------------------------

void UiSystem::navigate(UiCommand command) {
    current().commands_.push_back(command);
}

// The last active group in drawing order wins, so a dialog's group on top takes over from the
// screen below.
FocusGroup* UiSystem::activeGroup() const {
    FocusGroup* top = nullptr;
    visit([&](const Node& n) {
        if (auto* g = n.object->getComponent<FocusGroup>(); g && g->isActiveAndEnabled()) top = g;
    });
    return top;
}

Selectable* UiSystem::selected() const {
    FocusGroup* g = group_.get();
    return g && g->isActiveAndEnabled() ? g->selected() : nullptr;
}

void UiSystem::select(Selectable* control) {
    FocusGroup* g = group_.get();
    if (!g || !control) return;
    const auto now = g->controls();
    // Hovering over a control outside the active group leaves the selection alone.
    if (std::find(now.begin(), now.end(), control) == now.end()) return;
    g->selected_ = control;
    // From now on refreshGroup no longer swaps the selection for the group's first choice.
    g->moved_ = true;
    showSelection();
}

void UiSystem::refreshGroup() {
    FocusGroup* g = activeGroup();
    if (g != group_.get()) {
        group_ = g;
        // Starts the wait that run applies to Submit.
        groupSince_ = Time::unscaledTime();
    }
    // A group with nothing selected (new, or its control went away) takes
    // its first choice.
    if (g) {
        const auto now = g->controls();
        Selectable* first = g->first.get();
        const bool firstReady = first && std::find(now.begin(), now.end(), first) != now.end();
        if (!g->selected()) {
            // The first choice if it can be used now, otherwise the first control in the list, or
            // nothing when the list is empty.
            g->selected_ = firstReady ? first : now.empty() ? nullptr : now.front();
        } else if (firstReady && !g->moved_ && g->selected() != first) {
            // Until the user moves the selection, it follows the first choice, even if that became
            // usable only after another control was picked.
            g->selected_ = first;
        }
    }
    showSelection();
}

// Tells controls only about a change, by comparing with the one last shown. With no active group,
// selected gives null and the old mark is removed.
void UiSystem::showSelection() {
    Selectable* now = selected();
    Selectable* before = shownSelected_.get();
    if (before == now) return;
    if (before) before->setSelected(false);
    if (now) now->setSelected(true);
    shownSelected_ = now;
}

// Changes only the group's selection; the refreshGroup that follows each command shows it.
void UiSystem::move(UiCommand command) {
    FocusGroup* g = group_.get();
    if (!g) return;
    g->moved_ = true;
    const auto all = g->controls();
    if (all.empty()) return;
    Selectable* from = g->selected();
    if (!from) {
        // With nothing selected, the first command picks a control instead of stepping past it.
        g->selected_ = all.front();
        return;
    }
    if (command == UiCommand::Next || command == UiCommand::Previous) {
        const auto it = std::find(all.begin(), all.end(), from);
        std::size_t i = static_cast<std::size_t>(it - all.begin());
        const std::size_t n = all.size();
        // Wraps at both ends. The index is unsigned, so n is added before 1 is taken away: with n
        // = 4, Previous from 0 gives 3 and Next from 3 gives 0.
        i = command == UiCommand::Next ? (i + 1) % n : (i + n - 1) % n;
        g->selected_ = all[i];
        return;
    }
    // The nearest control whose centre lies that way; one straight ahead
    // beats a closer one off to the side. Sideways, one in line (overlapping
    // this one's height, as the next button of a row) beats any off the
    // line, such as a tab over the row; up and down go by nearness alone, so
    // that the rows of a column are not skipped for a control far below.
    Vec2 dir{0.0f, 0.0f};
    if (command == UiCommand::Up) dir = {0.0f, 1.0f};
    if (command == UiCommand::Down) dir = {0.0f, -1.0f};
    if (command == UiCommand::Left) dir = {-1.0f, 0.0f};
    if (command == UiCommand::Right) dir = {1.0f, 0.0f};
    const Vec2 side{-dir.y, dir.x};
    const Rect fromRect = ui::layoutOf(from->gameObject()).rect;
    const Vec2 at = fromRect.center();
    auto inLine = [&](const Rect& r) {
        return dir.x != 0.0f && std::min(fromRect.max().y, r.max().y) > std::max(fromRect.y, r.y);
    };
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    bool bestInLine = false;
    for (Selectable* s : all) {
        if (s == from) continue;
        const Rect r = ui::layoutOf(s->gameObject()).rect;
        const Vec2 d = r.center() - at;
        const float along = d.x * dir.x + d.y * dir.y;
        // Anything level with this control or behind it does not lie that way.
        if (along < 1.0f) continue;
        const float across = std::abs(d.x * side.x + d.y * side.y);
        // Distance to the side counts double. Going right, a control 100 ahead scores 100, while
        // one 60 ahead and 30 off scores 120 and loses.
        const float score = along + 2.0f * across;
        const bool line = inLine(r);
        // Being in line decides first, the score only between equals; on a tie the earlier control
        // stays. Going up or down nothing is in line, so the score alone decides.
        if (!best || (line && !bestInLine) || (line == bestInLine && score < bestScore)) {
            best = s;
            bestScore = score;
            bestInLine = line;
        }
    }
    // With nothing that way the selection stays; directions do not wrap.
    if (best) g->selected_ = best;
}

void UiSystem::run(UiCommand command) {
    InputField* editing = focused_.get();
    // The handle may still name a field whose edit is over.
    if (editing && !editing->isFocused()) editing = nullptr;
    switch (command) {
    case UiCommand::Cancel:
        // Escape while typing only ends the typing.
        if (editing) {
            editing->endEdit();
            return;
        }
        if (FocusGroup* g = group_.get(); g && !g->onCancel.empty()) {
            // Set only when the group has a listener for Cancel, and before it runs, so the
            // listener already sees it.
            backTaken_ = true;
            g->onCancel.invoke();
        }
        return;
    case UiCommand::Submit:
        // The field being typed into takes Space and Return as text.
        if (editing) return;
        // Keeps the key press that opened a screen from also pressing the control selected on it.
        if (Time::unscaledTime() - groupSince_ < kSubmitDelay) return;
        if (Selectable* s = selected()) {
            s->clicked();
            // Marks an edit begun by this command, so inputSampled drops the text typed in the
            // same frame.
            if (auto* f = dynamic_cast<InputField*>(s); f && f->isFocused()) editStarted_ = true;
        }
        return;
    case UiCommand::Left:
    case UiCommand::Right:
        if (editing) return; // they move nothing inside the text, but must not leave it
        move(command);
        return;
    case UiCommand::Up:
    case UiCommand::Down:
    case UiCommand::Next:
    case UiCommand::Previous:
        // The edit ends before the selection leaves the field.
        if (editing) editing->endEdit();
        move(command);
        return;
    }
}

void UiSystem::pointersSampled() {
    const Vec2 mouse = VirtualInput::mousePosition();
    // A locked cursor points nowhere on the screen: its presses are the
    // game's (a swing), not clicks on whatever lies under its last place.
    const bool locked = VirtualInput::cursorLockState() == CursorLockMode::Locked;
    const bool down = !locked && VirtualInput::getMouseButtonDown(0);
    // Read even with a locked cursor, so a press made before the lock still gets its release.
    const bool up = VirtualInput::getMouseButtonUp(0);
    // Up and down in one frame: from a press, a release and a new press;
    // otherwise a click between two frames.
    if (mouseHeld_) {
        if (up) release(kMousePointer, mouse, true);
        if (up && down) press(kMousePointer, mouse);
        // Still held if nothing was released, or if a new press followed the release.
        mouseHeld_ = !up || down;
    } else if (down) {
        press(kMousePointer, mouse);
        // Both within one frame still make a full click.
        if (up) release(kMousePointer, mouse, true);
        mouseHeld_ = !up;
    }

    for (int i = 0; i < VirtualInput::touchCount(); ++i) {
        const Touch t = VirtualInput::getTouch(i);
        switch (t.phase) {
        case TouchPhase::Began:
            press(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
            release(t.fingerId, t.position, true);
            break;
        case TouchPhase::Canceled:
            // The control is let go without a click.
            release(t.fingerId, t.position, false);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            break;
        }
    }
    updateHover();
}

void UiSystem::inputSampled() {
    std::vector<Ref<Selectable>> clicks;
    // Swapped out first, so that clicks queued while these run wait for the next call instead of
    // changing the list being walked.
    clicks.swap(clicks_);
    for (const auto& r : clicks)
        if (Selectable* s = r.get(); s && s->acceptsPointer()) s->clicked();
    // Each command sees the screen the one before it left.
    std::vector<UiCommand> commands;
    commands.swap(commands_);
    // Both flags describe the commands of this call only, and keep their value until the next one.
    editStarted_ = false;
    backTaken_ = false;
    // The clicks may have opened or closed a screen, so the group is looked up again before the
    // first command.
    refreshGroup();
    for (UiCommand c : commands) {
        run(c);
        refreshGroup();
    }
    // Read after the commands, which may have moved or ended the focus.
    if (InputField* f = focused_.get()) {
        // A field disabled during its edit is closed rather than typed into.
        if (!f->acceptsPointer()) {
            f->endEdit();
        } else if (const std::string& typed = VirtualInput::inputString();
                   !typed.empty() && !editStarted_) {
            // The key that started the edit is not typed into it.
            f->type(typed);
        }
    }
}

} // namespace engine
