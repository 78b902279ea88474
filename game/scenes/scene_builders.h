/*
 * Declares the functions that fill the menu, loading and yard scenes.
 */
#pragma once
// One builder per scene.

namespace engine {
class Scene;
}

void buildLevelSelection(engine::Scene& scene);
void buildLoading(engine::Scene& scene);
void buildMainMenu(engine::Scene& scene);
void buildStart(engine::Scene& scene);
