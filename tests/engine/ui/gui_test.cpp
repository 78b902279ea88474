/*
 * Checks the list of draw calls that a Gui keeps while attached to an engine. Each engine frame
 * calls onGui on the active components, here Bars, and the Gui's records then hold that frame's
 * calls alone. The second test covers lifetimes: one Gui replacing another, and either the Gui or
 * the engine going away first.
 */
#include "engine/ui/gui.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {
constexpr double kFrame = 1.0 / 60.0;

class Bars : public Component {
  public:
    int health = 50;
    void onGui(Gui& gui) override {
        gui.drawTexture({20, 20, 310, 115}, "rounded_panel");
        gui.drawTexture({152, 48, 1.6f * static_cast<float>(health), 19}, "rect", Color::red());
        GuiStyle style;
        style.fontSize = 18;
        style.alignment = TextAnchor::MiddleCenter;
        gui.label({152, 48, 160, 19}, std::to_string(health) + "/100", style);
        if (health < 20) gui.box({0, 0, 100, 30}, "Low");
        gui.drawTexture({0, 0, 1, 1}, ""); // nothing to draw
    }
};
} // namespace

TEST(Gui, RecordsHoldExactlyTheLastFramesCalls) {
    Engine engine;
    Gui gui;
    gui.attach(engine);
    auto& bars = createObject("HUD").addComponent<Bars>();
    engine.runFrame(kFrame);
    // Two textures and the label; the texture with an empty name leaves no record.
    ASSERT_EQ(gui.records().size(), 3u);
    const auto textures = gui.records(GuiRecord::Kind::Texture);
    ASSERT_EQ(textures.size(), 2u);
    // The bar is 1.6 units wide per point of health: 1.6 * 50 = 80, and 160 when full, the width
    // of the label.
    EXPECT_EQ(textures[1].rect, (Rect{152, 48, 80, 19}));
    EXPECT_EQ(textures[1].colour, Color::red());
    const auto labels = gui.records(GuiRecord::Kind::Label);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].text, "50/100");
    EXPECT_EQ(labels[0].style.fontSize, 18);

    bars.health = 10;
    engine.runFrame(kFrame);
    // Health under 20 adds the box as a fourth record. Had the first frame's three been kept, the
    // count would be 7.
    EXPECT_EQ(gui.records().size(), 4u);
    EXPECT_EQ(gui.records(GuiRecord::Kind::Label)[0].text, "10/100");

    bars.gameObject().setActive(false);
    engine.runFrame(kFrame);
    EXPECT_TRUE(gui.records().empty());
}

TEST(Gui, DetachingOrDestroyingEitherSideIsSafe) {
    Engine engine;
    createObject("HUD").addComponent<Bars>();
    {
        Gui first;
        first.attach(engine);
        Gui second;
        second.attach(engine); // takes over
        EXPECT_FALSE(first.attached());
        engine.runFrame(kFrame);
        EXPECT_TRUE(first.records().empty());
        EXPECT_EQ(second.records().size(), 3u);
    } // both gone: the engine runs no GUI pass
    // Bars is still active here, so a frame would reach a destroyed Gui if the engine had kept its
    // pointer.
    engine.runFrame(kFrame);

    auto gui = std::make_unique<Gui>();
    {
        // Now the engine goes first. The Gui must notice, since its own destructor runs later,
        // when there is no engine to detach from.
        Engine inner;
        gui->attach(inner);
    }
    EXPECT_FALSE(gui->attached());
    gui.reset();
}
