#pragma once
// A line (or lines) of text in the rectangle of its object. The font size is
// in reference units and scales with the canvas. Texts do not catch pointer
// presses unless asked to, so a label never covers a button.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
  public:
    explicit Text(std::string text = {}, int fontSize = 24, const Color& colour = Color::white());
    Kind kind() const override { return Kind::Text; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size); // at least 1
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    // Off: the text keeps its size and may overflow. On: the renderer shrinks
    // it to fit its rectangle.
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) { bestFit_ = on; }

  private:
    std::string text_;
    int fontSize_;
    TextAnchor alignment_ = TextAnchor::MiddleCenter;
    bool bestFit_ = false;
};

} // namespace engine
