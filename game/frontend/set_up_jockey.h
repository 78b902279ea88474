#pragma once
// The jockey setup panel: the jockey model in the chosen outfit, a name field
// and the home button that records the outfit and marks the setup as done.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"

class SetUpJockey : public engine::Component {
  public:
    // The jockey's body; it gets its own material instance, so the outfit
    // never shows on anything else that shares the body's material.
    engine::Ref<engine::MeshRenderer> PlayerBody;
    engine::Ref<engine::GameObject> MainMenu;
    engine::Ref<engine::Text> NameField;
    std::vector<std::shared_ptr<const engine::Texture>> Tex;

    void start() override;
    void SetTexture(int x);
    void GoToHome();

    const std::string& name() const { return MyName; }
    int outfit() const { return texNo; }

  private:
    void dress(int x);

    std::string MyName = "Jockey";
    int texNo = 0;
};
