/*
 * Installs the death rules, then registers a builder under each scene's name, with one track scene
 * per entry of levels::tracks().
 */
#include "game/scenes/scenes.h"

#include "engine/core/engine.h"
#include "game/onfoot/hit_onpoint.h"
#include "game/scenes/level_table.h"
#include "game/scenes/scene_builders.h"
#include "game/scenes/track_def.h"
#include "game/scenes/track_scene.h"

void registerGameScenes(engine::Engine& engine) {
    // What a death means in this game (a lost race, an enemy's score).
    installDeathRules();
    engine.registerScene("MainMenu", buildMainMenu);
    engine.registerScene("LevelSelection", buildLevelSelection);
    engine.registerScene("Loading", buildLoading);
    // The lambda keeps the bare pointer, so the TrackDef must outlive the registration.
    for (const TrackDef* def : levels::tracks())
        engine.registerScene(def->name, [def](engine::Scene&) { buildTrackScene(*def); });
    engine.registerScene("Start", buildStart);
}
