#pragma once
// Short-hands for building screens in code: canvases, panels, labels,
// pictures and buttons placed by anchor, position and size in the 1280 x 720
// reference layout (x right, y up; an anchor of (0.5, 0.5) is the centre).

#include <string>

#include "engine/core/engine.h"
#include "engine/render/color.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/hold_button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace uikit {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

// Where something sits: anchored at `anchor` of its parent, offset by `pos`, `size` big.
struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 pos{0.0f, 0.0f};
    Vec2 size{100.0f, 100.0f};
};

// The game's palette.
namespace colours {
// Panels are opaque: nothing of the scene shows through a menu.
inline constexpr Color panel{0.10f, 0.12f, 0.16f, 1.0f};
// The race's counters and hints, over the track, let it show through.
inline constexpr Color panelGlass{0.10f, 0.12f, 0.16f, 0.78f};
inline constexpr Color panelLight{0.95f, 0.92f, 0.84f, 0.96f};
inline constexpr Color button{0.93f, 0.55f, 0.16f, 1.0f};
inline constexpr Color buttonBlue{0.20f, 0.52f, 0.86f, 1.0f};
inline constexpr Color buttonGreen{0.27f, 0.70f, 0.32f, 1.0f};
inline constexpr Color buttonRed{0.82f, 0.25f, 0.22f, 1.0f};
inline constexpr Color text{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color textDark{0.16f, 0.12f, 0.08f, 1.0f};
inline constexpr Color gold{1.0f, 0.80f, 0.20f, 1.0f};
inline constexpr Color shade{0.0f, 0.0f, 0.0f, 0.55f};
} // namespace colours

// Screens scale so that the whole 1280 x 720 layout always fits (the
// canvas's Expand mode): nothing is cut off on a 4:3 or a 16:10 window.
GameObject& canvas(const std::string& name, int sortOrder = 0);
// The same canvas on an object made elsewhere.
engine::Canvas& screenCanvas(GameObject& object, int sortOrder = 0);
// An empty rectangle to group things.
GameObject& group(GameObject& parent, const std::string& name, Place place);
// A rectangle stretched over its whole parent.
GameObject& cover(GameObject& parent, const std::string& name, Color colour,
                  bool catchesPresses = true);
GameObject& panel(GameObject& parent, const std::string& name, Place place,
                  Color colour = colours::panel, const std::string& sprite = "rounded_panel");
engine::Image& picture(GameObject& parent, const std::string& name, Place place,
                       const std::string& sprite, Color colour = Color::white());
engine::Text& label(GameObject& parent, const std::string& name, const std::string& text,
                    Place place, int fontSize = 28, Color colour = colours::text,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter);
// A button with a rounded picture and a caption (a child text named "<name>Text").
engine::Button& button(GameObject& parent, const std::string& name, const std::string& caption,
                       Place place, Color colour = colours::button, int fontSize = 28);
// A button showing an icon sprite instead of a caption.
engine::Button& iconButton(GameObject& parent, const std::string& name, const std::string& icon,
                           Place place, Color colour = colours::button);
engine::HoldButton& holdAxis(GameObject& parent, const std::string& name, const std::string& icon,
                             Place place, const std::string& axis, float value);
engine::HoldButton& holdKey(GameObject& parent, const std::string& name, const std::string& icon,
                            Place place, engine::KeyCode key);
engine::InputField& inputField(GameObject& parent, const std::string& name, Place place,
                               int characterLimit);

} // namespace uikit
