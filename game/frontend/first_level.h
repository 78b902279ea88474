#pragma once
// The menus' ways into a race (the shop's play button, the demo) open the
// loading screen with whatever level is stored. On a fresh install none is,
// and a race that no level names would be ridden but never recorded; so
// they name level 1 first, as the level map's icon would.

#include "engine/services/preferences.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/prefs_keys.h"

inline void chooseLevelOneIfNoneStored() {
    const int level = engine::Prefs::getInt(prefs::CurrentLevel);
    const LevelManger* progression = LevelManger::ins.get();
    if (level >= 1 && (!progression || level <= progression->TotalLevels)) return;
    engine::Prefs::setInt(prefs::CurrentLevel, 1);
    engine::Prefs::setInt(prefs::Complete, 1);
}
