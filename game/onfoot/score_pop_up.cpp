#include "game/onfoot/score_pop_up.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/content/ui_kit.h"

using namespace engine;

namespace {
// Reference units kept clear at the screen's edges.
constexpr float kMarginSides = 120.0f, kMarginTop = 170.0f, kMarginBottom = 190.0f;
} // namespace

void ScorePopUp::start() {
    from_ = transform().position();
    text_ = Ref<Text>(gameObject().getComponentInChildren<Text>(true));
    canvas_ = Ref<Canvas>(gameObject().getComponent<Canvas>());
}

void ScorePopUp::lateUpdate() {
    age_ += Time::deltaTime();
    if (age_ >= kSeconds) {
        destroy(gameObject());
        return;
    }
    Text* text = text_.get();
    const Canvas* canvas = canvas_.get();
    if (!text || !canvas) return;
    const float t = age_ / kSeconds;
    // The camera the player looks through: the main one, or the one drawn
    // last while it is off (the attack's circling camera).
    const Camera* camera = Camera::main();
    if (!camera)
        if (const auto all = Camera::allCameras(); !all.empty()) camera = all.back();
    const Vec3 at = from_ + Vec3(0.0f, 1.0f + kRise * t, 0.0f);
    const Vec3 screen = camera ? camera->worldToScreenPoint(at) : Vec3(0.0f, 0.0f, -1.0f);
    text->gameObject().setActive(screen.z > 0.0f);
    // Kept on the screen, clear of the counters along the top and the
    // bars along the bottom: the attack's camera passes close by the spot.
    const float scale = std::max(canvas->scaleFactor(), 1e-3f);
    const Vec2 room =
        Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scale;
    const Vec2 onScreen = Vec2(screen) / scale;
    const Vec2 placed(
        std::clamp(onScreen.x, kMarginSides, std::max(kMarginSides, room.x - kMarginSides)),
        std::clamp(onScreen.y, kMarginBottom, std::max(kMarginBottom, room.y - kMarginTop)));
    if (auto* rect = text->gameObject().getComponent<UiRect>()) rect->setAnchoredPosition(placed);
    Color c = text->colour();
    c.a = t < 0.6f ? 1.0f : 1.0f - (t - 0.6f) / 0.4f; // holds, then fades over the last part
    text->setColour(c);
}

ObjectTemplate scorePopUpTemplate() {
    return ObjectTemplate{"ScorePopUp", Quat(1.0f, 0.0f, 0.0f, 0.0f), [](GameObject& root) {
                              uikit::screenCanvas(root, 4);
                              root.addComponent<ScorePopUp>();
                              // Anchored at the screen's corner: placed in pixels each frame.
                              uikit::label(root, "PopUpText", "", {{0.0f, 0.0f}, {0, 0}, {200, 60}},
                                           52, uikit::colours::gold);
                          }};
}
