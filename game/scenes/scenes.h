#pragma once
// Registers every scene of the game with the engine, by name.

namespace engine {
class Engine;
}

void registerGameScenes(engine::Engine& engine);

// The scene the game opens on: "MainMenu" when it is there, else "Savana".
const char* firstGameScene(const engine::Engine& engine);
