#pragma once
// A button: clicked by a press and release over it (or by click()), it calls
// its onClick listeners. Only while its object is active in the hierarchy,
// it is enabled and interactable; otherwise nothing happens.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable {
  public:
    UiEvent<> onClick;

    // The same click a pointer makes, for tools and scripts: true when the
    // button took it.
    bool click();

  protected:
    void clicked() override;
};

} // namespace engine
