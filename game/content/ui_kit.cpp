/*
 * Builds screen pieces by creating an object, giving it a UiRect and then adding the component
 * that draws it and, for controls, the one that takes input. Most builders go through placed(), so
 * anchor, position and size are applied in one way; the canvases and cover() do their own set-up.
 * Builders that return a GameObject give the caller something to parent further pieces to, while
 * the others return the component to be configured or listened to. Captions and icons are children
 * of their control, made by label() and picture().
 */
#include "game/content/ui_kit.h"

namespace uikit {

using namespace engine;

namespace {
GameObject& placed(GameObject& parent, const std::string& name, const Place& p) {
    GameObject& g = createObject(name, &parent.transform());
    g.addComponent<UiRect>(p.anchor, p.pos, p.size);
    return g;
}
} // namespace

GameObject& canvas(const std::string& name, int sortOrder) {
    GameObject& g = createObject(name);
    screenCanvas(g, sortOrder);
    return g;
}

Canvas& screenCanvas(GameObject& object, int sortOrder) {
    Canvas& c = object.addComponent<Canvas>();
    c.setSortOrder(sortOrder);
    c.setScaleMode(Canvas::ScaleMode::Expand);
    return c;
}

GameObject& group(GameObject& parent, const std::string& name, Place place) {
    return placed(parent, name, place);
}

GameObject& cover(GameObject& parent, const std::string& name, Color colour, bool catchesPresses) {
    GameObject& g = createObject(name, &parent.transform());
    g.addComponent<UiRect>().stretch();
    // With catchesPresses set, the cover takes the presses that fall on it, as a menu's backdrop
    // needs; without it, it is only a tint.
    g.addComponent<Image>("rect", colour).setRaycastTarget(catchesPresses);
    return g;
}

GameObject& panel(GameObject& parent, const std::string& name, Place place, Color colour,
                  const std::string& sprite) {
    GameObject& g = placed(parent, name, place);
    g.addComponent<Image>(sprite, colour);
    return g;
}

Image& picture(GameObject& parent, const std::string& name, Place place, const std::string& sprite,
               Color colour) {
    GameObject& g = placed(parent, name, place);
    Image& img = g.addComponent<Image>(sprite, colour);
    // Pictures stay out of press detection, so an icon laid over a button does not take the press
    // meant for the button's own image.
    img.setRaycastTarget(false);
    return img;
}

Text& label(GameObject& parent, const std::string& name, const std::string& text, Place place,
            int fontSize, Color colour, TextAnchor align) {
    GameObject& g = placed(parent, name, place);
    Text& t = g.addComponent<Text>(text, fontSize, colour);
    t.setAlignment(align);
    return t;
}

Button& button(GameObject& parent, const std::string& name, const std::string& caption, Place place,
               Color colour, int fontSize) {
    GameObject& g = placed(parent, name, place);
    g.addComponent<Image>("rounded_panel", colour);
    Button& b = g.addComponent<Button>();
    // The caption fills the button: anchored at its centre with no offset and the same size, so a
    // 200 x 60 button gets a 200 x 60 text area.
    label(g, name + "Text", caption, {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size}, fontSize);
    return b;
}

Button& iconButton(GameObject& parent, const std::string& name, const std::string& icon,
                   Place place, Color colour) {
    GameObject& g = placed(parent, name, place);
    g.addComponent<Image>("circle", colour);
    Button& b = g.addComponent<Button>();
    // The icon takes 0.6 of each side, so a 100 x 100 button shows a 60 x 60 icon with 20 left
    // free all round.
    picture(g, name + "Icon", {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size * 0.6f}, icon);
    return b;
}

HoldButton& holdAxis(GameObject& parent, const std::string& name, const std::string& icon,
                     Place place, const std::string& axis, float value) {
    GameObject& g = placed(parent, name, place);
    g.addComponent<Image>("circle", Color{1.0f, 1.0f, 1.0f, 0.35f});
    HoldButton& h = g.addComponent<HoldButton>(axis, value);
    picture(g, name + "Icon", {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size * 0.6f}, icon);
    return h;
}

HoldButton& holdKey(GameObject& parent, const std::string& name, const std::string& icon,
                    Place place, KeyCode key) {
    GameObject& g = placed(parent, name, place);
    g.addComponent<Image>("circle", Color{1.0f, 1.0f, 1.0f, 0.35f});
    HoldButton& h = g.addComponent<HoldButton>(key);
    picture(g, name + "Icon", {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size * 0.6f}, icon);
    return h;
}

InputField& inputField(GameObject& parent, const std::string& name, Place place,
                       int characterLimit) {
    GameObject& g = placed(parent, name, place);
    g.addComponent<Image>("rounded_panel", colours::panelLight);
    InputField& f = g.addComponent<InputField>(characterLimit);
    // The text area is centred and smaller than the field, which leaves 12 units free at each side
    // and 4 above and below: a 300 x 60 field gets a 276 x 52 text.
    Text& t =
        label(g, name + "Text", "", {{0.5f, 0.5f}, {0.0f, 0.0f}, place.size - Vec2(24.0f, 8.0f)},
              28, colours::textDark, TextAnchor::MiddleLeft);
    // The label has to exist before this call, because the field is handed a pointer to its Text.
    f.setTextComponent(&t);
    return f;
}

} // namespace uikit
