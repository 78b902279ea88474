#pragma once
// The interface of the whole engine: its canvases in drawing order, and the
// pointer dispatch.
//
// Drawing order: canvases by sort order (then creation); inside a canvas,
// parents before children and earlier siblings before later ones. What draws
// later is on top and is hit first.
//
// Pointers are the mouse (button 0) and every touch. A press goes to the
// top-most thing under the pointer that catches presses (a raycast-target
// graphic or a control): to the control on that object or above it, if it
// accepts the pointer. A press on a panel, on a hidden or covered control or
// on one that is not interactable reaches nothing. A click is a press and a
// release over the same control. Hold-buttons hold their input from the frame
// of the press; clicks are delivered once the frame's input is sampled,
// before any component's update.
//
// Keyboard and gamepad navigation: the FocusGroup on top owns it (see
// focus_group.h). Commands are queued as they come and carried out once the
// frame's input is sampled, after the clicks. A group that has just come on
// top ignores submits for a moment, so that a key pressed for something else
// (a jump as the result panel opens) does not press its first button. Moving
// the mouse onto a control of the group selects it.
//
// It lives beside the engine's persistent objects and goes away with the
// engine.

#include "engine/core/recycling_allocator.h"
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/virtual_input.h"
#include "engine/ui/focus_group.h"
#include "engine/ui/ui_types.h"

namespace engine {

class Canvas;
class Graphic;
class InputField;
class Selectable;
struct UiLayout;

class UiSystem : public SceneSystem, public InputStageListener {
  public:
    explicit UiSystem(Scene& persistentScene);
    ~UiSystem() override;

    // The system of the current engine, made on first use.
    static UiSystem& current();
    // Null when the current engine has none yet.
    static UiSystem* find();

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // Active, enabled root canvases in drawing order.
    FrameList<Canvas*> canvases() const;

    struct DrawItem {
        const Graphic* graphic;
        Rect rect;  // pixels, bottom-left origin
        Vec2 scale; // pixels per reference unit (font sizes scale by scale.y)
    };
    // Every visible graphic, in drawing order, for the renderer.
    std::vector<DrawItem> drawList() const;

    // The control a press at this point reaches, or null. It may be one that
    // does not accept the pointer (the press then does nothing).
    Selectable* selectableAt(Vec2 screenPoint) const;
    // Something that catches presses is under the point.
    bool isPointerOverUi(Vec2 screenPoint) const;

    InputField* focusedField() const;
    void setFocus(InputField* field);

    // Faults of the layout on the current screen, one line each: a control
    // or a text with something to show that reaches outside the screen, and
    // two controls in view (not covered by something drawn over them) that
    // overlap, unless one is inside the other. Empty when there are none.
    std::vector<std::string> layoutProblems() const;

    // Queues a command for the next frame (the current engine's system).
    static void navigate(UiCommand command);
    // The group on top, or null.
    FocusGroup* activeGroup() const;
    // The selected control of the group on top, or null.
    Selectable* selected() const;
    // Selects a control of the group on top (others are refused).
    void select(Selectable* control);
    // A group's back action ran in this frame (code that also hears the raw
    // back key leaves it alone then).
    bool backTaken() const { return backTaken_; }
    // Seconds a newly shown group waits before it takes a submit.
    static constexpr float kSubmitDelay = 0.25f;

    void pointersSampled() override;
    void inputSampled() override;

  private:
    struct Node {
        const GameObject* object;
        const UiLayout* layout;
    };
    void visit(const std::function<void(const Node&)>& fn) const;
    const GameObject* topHit(Vec2 p) const;
    void press(int pointerId, Vec2 p);
    void release(int pointerId, Vec2 p, bool click);
    void updateHover();
    void refreshGroup();
    void showSelection();
    void run(UiCommand command);
    void move(UiCommand command);

    struct Pointer {
        int id;
        Ref<Selectable> pressed;
    };
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Pointer> pointers_;
    Ref<Selectable> hovered_;
    Ref<InputField> focused_;
    std::vector<Ref<Selectable>> clicks_;
    bool mouseHeld_ = false;
    std::vector<UiCommand> commands_;
    Ref<FocusGroup> group_;
    Ref<Selectable> shownSelected_;
    float groupSince_ = 0.0f;
    bool editStarted_ = false;
    bool backTaken_ = false;
};

} // namespace engine
