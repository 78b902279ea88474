/*
 * Records GUI calls as data and ties a Gui to one engine at a time. Attaching registers the Gui
 * with the engine and with a link object kept in the persistent scene; detaching undoes both. Gui
 * and link point at each other, so whichever goes first clears the other's pointer.
 */
#include "engine/ui/gui.h"

namespace engine {

// Beside the engine's persistent objects, so it learns when the engine goes
// away and can tell its Gui.
class GuiLink final : public SceneSystem {
  public:
    explicit GuiLink(Scene&) {}
    ~GuiLink() override {
        if (gui) {
            // With engine_ null, a later detach() returns at once and makes no call into the
            // engine that is going away.
            gui->engine_ = nullptr;
            gui->link_ = nullptr;
        }
    }
    Gui* gui = nullptr;
};

Gui::~Gui() {
    detach();
}

void Gui::attach(Engine& engine) {
    if (engine_ == &engine) return;
    detach();
    Scene& persistent = engine.persistentScene();
    GuiLink* link = persistent.findSystem<GuiLink>();
    if (!link) link = &persistent.system<GuiLink>();
    // The previous Gui must detach before the new one is stored: its detach() nulls link->gui and
    // the engine's Gui, which would otherwise wipe out this registration.
    if (link->gui) link->gui->detach();
    link->gui = this;
    link_ = link;
    engine_ = &engine;
    engine.addHook(this);
    engine.setGui(this);
}

void Gui::detach() {
    if (!engine_) return;
    engine_->removeHook(this);
    engine_->setGui(nullptr);
    if (link_) link_->gui = nullptr;
    engine_ = nullptr;
    link_ = nullptr;
}

void Gui::drawTexture(const Rect& rect, std::string_view texture, const Color& colour) {
    if (texture.empty()) return;
    GuiRecord r;
    r.kind = GuiRecord::Kind::Texture;
    r.rect = rect;
    r.texture = std::string(texture);
    r.colour = colour;
    records_.push_back(std::move(r));
}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiRecord r;
    r.kind = GuiRecord::Kind::Label;
    r.rect = rect;
    r.text = std::string(text);
    // The style's colour is copied into the record's own colour, so that field holds the colour
    // for every kind of record.
    r.colour = style.colour;
    r.style = style;
    records_.push_back(std::move(r));
}

void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) {
    GuiRecord r;
    r.kind = GuiRecord::Kind::Box;
    r.rect = rect;
    r.text = std::string(text);
    r.colour = style.colour;
    r.style = style;
    records_.push_back(std::move(r));
}

std::vector<GuiRecord> Gui::records(GuiRecord::Kind kind) const {
    std::vector<GuiRecord> out;
    for (const auto& r : records_)
        if (r.kind == kind) out.push_back(r);
    return out;
}

} // namespace engine
