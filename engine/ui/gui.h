#pragma once
// The immediate-mode GUI: in the GUI pass of each frame components call
// drawTexture, label and box from onGui(Gui&); the Gui keeps the calls as
// records, in call order, for the desktop program to draw and for tests to
// read. The records are cleared at the start of each GUI pass, so after a
// frame they hold exactly that frame's calls.
//
// Rectangles are pixels measured from the top-left corner of the screen,
// y down, as the callers lay them out.
//
//   engine::Gui gui;
//   gui.attach(engine);      // the engine now runs its GUI pass into `gui`

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_types.h"

namespace engine {

struct GuiStyle {
    int fontSize = 14;
    Color colour = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
};

struct GuiRecord {
    enum class Kind { Texture, Label, Box };
    Kind kind = Kind::Label;
    Rect rect;
    std::string texture; // Texture: a sprite or texture name
    std::string text;    // Label and Box
    Color colour = Color::white();
    GuiStyle style;
};

class GuiLink;

class Gui : public FrameHook {
  public:
    Gui() = default;
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Makes this the engine's GUI (replacing any other) until detach(), the
    // Gui's destruction or the engine's.
    void attach(Engine& engine = Engine::current());
    void detach();
    bool attached() const { return engine_ != nullptr; }

    // A texture stretched over the rectangle, tinted by `colour`. An empty
    // name draws nothing.
    void drawTexture(const Rect& rect, std::string_view texture,
                     const Color& colour = Color::white());
    // A plain rectangle of that colour (the "rect" sprite, tinted).
    void drawTexture(const Rect& rect, const Color& colour) { drawTexture(rect, "rect", colour); }
    void label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
    // A framed panel, with an optional caption.
    void box(const Rect& rect, std::string_view text = {}, const GuiStyle& style = {});

    const std::vector<GuiRecord>& records() const { return records_; }
    // Only the records of one kind, in call order.
    std::vector<GuiRecord> records(GuiRecord::Kind kind) const;
    void clear() { records_.clear(); }

    void beforeGui() override { clear(); }

  private:
    friend class GuiLink;
    std::vector<GuiRecord> records_;
    Engine* engine_ = nullptr;
    GuiLink* link_ = nullptr;
};

} // namespace engine
