#pragma once
// A canvas on the reference screen, scripted pointers, and a component with
// the kinds of operations scenes bind buttons to.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/screen.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << "}";
}
} // namespace engine

namespace test {

constexpr double kFrame = 1.0 / 60.0;

class Target : public engine::Component {
  public:
    int starts = 0;
    std::vector<int> levels;
    std::vector<bool> flags;
    std::vector<std::string> texts;
    void StartGame() { ++starts; }
    void SetLevel(int level) { levels.push_back(level); }
    void ActivateTilt(bool on) { flags.push_back(on); }
    void Rename(const std::string& name) { texts.push_back(name); }
};

struct UiWorld {
    engine::Engine engine;
    engine::ScriptedInput input;
    engine::GameObject& canvasObject = engine::createObject("Canvas");
    engine::Canvas& canvas = canvasObject.addComponent<engine::Canvas>();

    UiWorld() { engine::Screen::reset(); }
    ~UiWorld() { engine::Screen::reset(); }

    void frame(int n = 1) { engine.runFrames(n, kFrame); }

    // An object with a fixed-size rectangle centred at `centre` (reference
    // units from the canvas centre).
    engine::GameObject& element(const char* name, engine::Vec2 centre, engine::Vec2 size,
                                engine::Transform* parent = nullptr) {
        auto& go = engine::createObject(name, parent ? parent : &canvasObject.transform());
        go.addComponent<engine::UiRect>(engine::Vec2(0.5f), centre, size);
        return go;
    }
    engine::Button& button(const char* name, engine::Vec2 centre, engine::Vec2 size = {200, 80},
                           engine::Transform* parent = nullptr) {
        auto& go = element(name, centre, size, parent);
        go.addComponent<engine::Image>("rounded_panel");
        return go.addComponent<engine::Button>();
    }
    // Screen pixels of a point given in reference units from the canvas centre
    // (the reference screen, so one unit is one pixel).
    static engine::Vec2 at(engine::Vec2 fromCentre) { return engine::Vec2(640, 360) + fromCentre; }
};

struct UiTest : ::testing::Test, UiWorld {};

} // namespace test
