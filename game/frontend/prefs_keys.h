#pragma once
// Every preference key the game reads or writes, in one place. Keys are
// case-sensitive: "GameEnd" and "gameEnd" are two different keys.

#include <cstddef>
#include <string>
#include <string_view>

namespace prefs {
inline constexpr std::string_view CurrentLevel = "CurrentLevel"; // level chosen on the map, from 1
inline constexpr std::string_view Complete = "Complete"; // the level whose result is recorded
inline constexpr std::string_view GameEnd = "GameEnd";   // 1 once level 19 was finished
inline constexpr std::string_view gameEnd = "gameEnd";   // shop reset request
inline constexpr std::string_view currentQuest = "currentQuest"; // raced level index (level - 1)
inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view Gems = "Gems";
inline constexpr std::string_view Score = "Score";
inline constexpr std::string_view Scene = "Scene";           // game mode: 0 race, 1 show
inline constexpr std::string_view setTexture = "setTexture"; // mount shown in the shop
inline constexpr std::string_view Player = "Player";         // character: 0, 1 or 2
inline constexpr std::string_view demo = "demo";
inline constexpr std::string_view PlayerName = "PlayerName"; // string
inline constexpr std::string_view Started = "Started";
inline constexpr std::string_view Show = "Show"; // show mode usable when 1
inline constexpr std::string_view JockeySet = "JockeySet";
inline constexpr std::string_view JockeyTex = "JockeyTex";
inline constexpr std::string_view JockeyName = "JockeyName"; // string
inline constexpr std::string_view Tutorial = "Tutorial";
// Ours: the name typed in the jockey setup, which the result screen shows.
inline constexpr std::string_view JockeyShownName = "settings.jockeyName"; // string
inline constexpr std::string_view Atk = "Atk";
inline constexpr std::string_view PlayerX = "PlayerX"; // float
inline constexpr std::string_view PlayerY = "PlayerY"; // float
inline constexpr std::string_view PlayerZ = "PlayerZ"; // float

// The reward package's own bookkeeping; nothing else reads these.
// Local calendar day (days since 1970-01-01) of the last daily claim, 0 = never.
inline constexpr std::string_view DailyRewardDay = "DailyRewardDay";
// The calendar day (1 to 7) claimed last, 0 = none yet.
inline constexpr std::string_view DailyRewardIndex = "DailyRewardIndex";
// Seconds since 1970 of a timed slot's last claim, in decimal; a string
// because a 32-bit integer key runs out in 2038. Empty = never claimed.
inline constexpr std::string_view TimedRewardAt1 = "TimedRewardAt1";
inline constexpr std::string_view TimedRewardAt2 = "TimedRewardAt2";

// Ours, not the game's original keys (hence "settings."): the ghost rider on
// (1, or never set) or off (0), and each level's best finishing time in
// seconds (float; absent until a level is won) and best score.
inline constexpr std::string_view settingsGhost = "settings.ghost";
inline std::string bestTimeKey(int level) {
    return "settings.best." + std::to_string(level) + ".seconds";
}
inline std::string bestScoreKey(int level) {
    return "settings.best." + std::to_string(level) + ".score";
}
// The music's own volume, 0..1 (float; 0.6 until set). The sound button of
// the main menu mutes it with everything else.
inline constexpr std::string_view settingsMusicVolume = "settings.musicVolume";
// The settings screen's: the overall and effects volumes, 0..1 (floats); the
// 3D resolution, vsync, rumble, text size and the accessibility switches
// (ints); and one key code per riding or menu action the player rebound,
// under "settings.key." and the action's id.
inline constexpr std::string_view settingsMasterVolume = "settings.volume.master";
inline constexpr std::string_view settingsEffectsVolume = "settings.volume.effects";
inline constexpr std::string_view settingsRenderScale = "settings.render.scale";
inline constexpr std::string_view settingsVsync = "settings.render.vsync";
inline constexpr std::string_view settingsRumble = "settings.gamepad.rumble";
inline constexpr std::string_view settingsTextSize = "settings.text.size";
inline constexpr std::string_view settingsReducedMotion = "settings.motion.reduced";
inline constexpr std::string_view settingsColourSafe = "settings.colour.safe";
inline constexpr std::string_view settingsKeyPrefix = "settings.key.";
// The window as it was left (ints, in the desktop's pixels): the desktop
// program keeps all five as the window moves; the settings screen sets the
// size and fullscreen.
inline constexpr std::string_view settingsWindowX = "settings.window.x";
inline constexpr std::string_view settingsWindowY = "settings.window.y";
inline constexpr std::string_view settingsWindowWidth = "settings.window.width";
inline constexpr std::string_view settingsWindowHeight = "settings.window.height";
inline constexpr std::string_view settingsFullscreen = "settings.window.fullscreen";

// The most characters a name field takes.
inline constexpr std::size_t kNameLimit = 20;
// A stored name ("PlayerName", "JockeyName", ...) as the screens show it: what
// a name field could have saved, cut to its length with control characters
// and broken UTF-8 taken out. A hand-edited store may hold any string, and a
// name of millions of characters slows every frame that lays it out.
std::string storedName(std::string_view key);
} // namespace prefs
