#pragma once
// A small scene the program shows when the game registers none: ground,
// boxes, a camera, a light and a canvas with a text and a button. It keeps the
// window, the renderer and the tests honest while the game's scenes are built.

namespace engine {
class Engine;
}

namespace app {
inline constexpr const char* kDemoSceneName = "Demo";
void registerDemoScene(engine::Engine& engine);
} // namespace app
