/*
 * Registers a scene builder that sets the shared render settings and then fills the scene with a
 * camera, a light, meshes and a small interface. Two helpers create the objects and hand them back
 * by reference, so the builder places them or adds parts afterwards. The only control flow after
 * building is a per-frame turn of one box and the start button, whose click starts a timed
 * sequence that writes into a text. The text is linked to that sequence by hand once both exist.
 */
#include "app/demo_scene.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <memory>
#include <string>

namespace app {

namespace {

// Turns slowly so the demo shows that frames run.
class Spin : public engine::Component {
  public:
    // Scaling by the frame time keeps the turn at 30 a second at any frame rate: a frame of 0.02 s
    // turns it by 0.6.
    void update() override { transform().rotate(engine::kUp, 30.0f * engine::Time::deltaTime()); }
};

// The start button's countdown: 3, 2, 1, then "Go!".
class DemoCountdown : public engine::Component {
  public:
    // Set by the scene builder. It is tested before each write, so without a label the sequence
    // still runs through its waits and ends normally.
    engine::Ref<engine::Text> label;
    void StartGame() {
        // A click during a running count is ignored; otherwise two sequences would write their
        // numbers into the same label.
        if (running_) return;
        running_ = true;
        startSequence(count());
    }

  private:
    engine::Sequence count() {
        for (const char* t : {"3", "2", "1", "Go!"}) {
            if (label) label->setText(t);
            co_await engine::wait(1.0f);
        }
        // Reached after four waits of one second, the last one following "Go!", and only then can
        // the button start a new count. The label is not cleared, so "Go!" stays until the next
        // "3".
        running_ = false;
    }
    bool running_ = false;
};

// The mesh and material are shared pointers, so a caller can pass the same ones for many objects
// or fresh ones for each. No position is set here; the caller does that through the returned
// reference.
engine::GameObject& meshObject(engine::Scene& scene, const char* name,
                               std::shared_ptr<engine::Mesh> mesh,
                               std::shared_ptr<engine::Material> material) {
    engine::GameObject& go = scene.createObject(name);
    go.addComponent<engine::MeshFilter>(std::move(mesh));
    go.addComponent<engine::MeshRenderer>(std::move(material));
    return go;
}

engine::GameObject& uiObject(engine::Scene& scene, const char* name, engine::Transform& parent,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::GameObject& go = scene.createObject(name, &parent);
    go.addComponent<engine::UiRect>(anchor, position, size);
    return go;
}

} // namespace

void registerDemoScene(engine::Engine& engine) {
    // The builder captures nothing and works only on the scene it is given, so it does not depend
    // on anything local to this function still being alive.
    engine.registerScene(kDemoSceneName, [](engine::Scene& scene) {
        // These settings are static and outlive a scene, so they are reset before the fog is set;
        // values left by another scene would otherwise carry over.
        engine::RenderSettings::reset();
        engine::RenderSettings::fog = true;
        engine::RenderSettings::fogColor = {0.78f, 0.84f, 0.9f, 1.0f};
        // The fog starts behind the props: the farthest crates, at x of -11 or 11 and z of 14, are
        // about 28.4 from the camera.
        engine::RenderSettings::fogStart = 30.0f;
        engine::RenderSettings::fogEnd = 160.0f;

        engine::GameObject& camera = scene.createObject("Main Camera");
        camera.setTag("MainCamera");
        auto& cam = camera.addComponent<engine::Camera>();
        cam.backgroundColor = {0.32f, 0.55f, 0.9f, 1.0f};
        camera.transform().setPosition({0.0f, 4.0f, -12.0f});
        // The position has to be set first, because the viewing direction depends on where the
        // camera stands.
        camera.transform().lookAt(engine::Vec3{0.0f, 1.0f, 6.0f});

        engine::GameObject& sun = scene.createObject("Sun");
        sun.addComponent<engine::Light>().color = {1.0f, 0.96f, 0.88f, 1.0f};
        sun.transform().setEulerAngles({50.0f, 30.0f, 0.0f});

        auto grass = std::make_shared<engine::Material>("standard", "Grass");
        grass->setMainTexture(engine::Texture::noise("grass", 128, 128, {0.42f, 0.55f, 0.22f, 1},
                                                     {0.6f, 0.5f, 0.28f, 1}, 7, 16));
        grass->setTextureScale(engine::Material::kMainTexture, {20.0f, 20.0f});
        meshObject(scene, "Ground", std::make_shared<engine::Mesh>(engine::Mesh::plane({400, 400})),
                   grass);

        // Repeated boxes share one mesh and one material: one instanced draw.
        auto boxMesh = std::make_shared<engine::Mesh>(engine::Mesh::box());
        auto crate = std::make_shared<engine::Material>("standard", "Crate");
        crate->setColor({0.8f, 0.55f, 0.3f, 1.0f});
        for (int i = 0; i < 12; ++i) {
            auto& box = meshObject(scene, "Box", boxMesh, crate);
            // The crates run from x = -11 to 11 in steps of 2, while z cycles through 8, 11 and
            // 14. For i = 4 that gives x = -3 and z = 11.
            box.transform().setPosition({-11.0f + 2.0f * i, 0.5f, 8.0f + (i % 3) * 3.0f});
        }
        // Posts of different heights: each its own mesh on one material, so the
        // renderer merges them into a single static draw.
        auto wood = std::make_shared<engine::Material>("standard", "Wood");
        wood->setColor({0.55f, 0.38f, 0.22f, 1.0f});
        for (int i = 0; i < 16; ++i) {
            // The height cycles through five values from 0.8 to 1.2. The first eight posts stand
            // at x = -6 and the other eight at x = 6, and half the height as y lets each stand on
            // the ground. For i = 9 the height is 1.2 and the position is (6, 0.6, -2).
            const float h = 0.8f + 0.1f * float(i % 5);
            auto& post = meshObject(
                scene, "Post", std::make_shared<engine::Mesh>(engine::Mesh::cylinder(0.12f, h, 10)),
                wood);
            post.transform().setPosition(
                {i < 8 ? -6.0f : 6.0f, h * 0.5f, -4.0f + 2.0f * float(i % 8)});
        }
        auto red = std::make_shared<engine::Material>("standard", "Red");
        red->setColor({0.85f, 0.2f, 0.15f, 1.0f});
        auto& spinner =
            meshObject(scene, "Spinner",
                       std::make_shared<engine::Mesh>(engine::Mesh::box({1.5f, 1.5f, 1.5f})), red);
        spinner.transform().setPosition({0.0f, 1.2f, 2.0f});
        spinner.addComponent<Spin>();

        // The interface: a title across the top, a countdown and a start button.
        engine::GameObject& canvas = scene.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        auto& bar = uiObject(scene, "TitleBar", canvas.transform(), {0.5f, 1.0f}, {0.0f, -40.0f},
                             {1280.0f, 80.0f});
        bar.addComponent<engine::Image>("rect", engine::Color{0.1f, 0.12f, 0.1f, 0.55f});
        auto& title =
            uiObject(scene, "Title", bar.transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {1200.0f, 70.0f});
        title.addComponent<engine::Text>("Hoofbeat: no race scene in this build", 40,
                                         engine::Color::white());
        auto& count = uiObject(scene, "Countdown", canvas.transform(), {0.5f, 0.5f}, {0.0f, 120.0f},
                               {400.0f, 160.0f});
        // The text starts empty, so nothing shows in the middle of the screen until the first
        // count writes to it.
        auto& countText =
            count.addComponent<engine::Text>("", 120, engine::Color{1.0f, 0.9f, 0.3f, 1.0f});
        auto& countdown = canvas.addComponent<DemoCountdown>();
        // Without this link the button would still start the sequence, but no number would appear.
        countdown.label = &countText;
        auto& start = uiObject(scene, "StartButton", canvas.transform(), {0.5f, 0.0f},
                               {0.0f, 90.0f}, {280.0f, 90.0f});
        start.addComponent<engine::Image>("rounded_panel", engine::Color{0.95f, 0.6f, 0.15f, 1.0f});
        start.addComponent<engine::Button>().onClick.add(engine::Ref<DemoCountdown>(countdown),
                                                         &DemoCountdown::StartGame);
        auto& name = uiObject(scene, "NameField", canvas.transform(), {0.0f, 1.0f},
                              {190.0f, -130.0f}, {320.0f, 56.0f});
        name.addComponent<engine::Image>("rounded_panel", engine::Color{1.0f, 1.0f, 1.0f, 0.85f});
        auto& nameText =
            name.addComponent<engine::Text>("Rider", 30, engine::Color{0.1f, 0.1f, 0.1f, 1.0f});
        nameText.setAlignment(engine::TextAnchor::MiddleLeft);
        name.addComponent<engine::InputField>(12);
        // The label is a child of the button, so it is laid out against the button and not the
        // canvas. Its 260 by 80 box leaves 10 at each side and 5 above and below.
        auto& label = uiObject(scene, "StartLabel", start.transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                               {260.0f, 80.0f});
        label.addComponent<engine::Text>("Start", 44, engine::Color::white());
    });
}

} // namespace app
