// The loading screen: a tip, a spinner of dots, and one second later the track.
#include "game/content/ui_kit.h"
#include "game/frontend/loading.h"
#include "game/frontend/music_box.h"
#include "game/scenes/common.h"
#include "game/scenes/level_table.h"
#include "game/scenes/scene_builders.h"

using namespace engine;
using namespace uikit;

void buildLoading(Scene&) {
    MusicBox::play(MusicBox::Tune::Menu);
    scenes::mainCamera({0, 2, -10}, {0, 2, 0});
    GameObject& ui = canvas("LoadingCanvas");
    cover(ui, "Background", Color{0.93f, 0.72f, 0.38f, 1.0f}, false);
    label(ui, "LoadingText", "Loading...", {{0.5f, 0.55f}, {0, 0}, {800, 100}}, 64);
    Text& tip = label(ui, "Tip", "", {{0.5f, 0.3f}, {0, 0}, {1000, 80}}, 30, colours::textDark);

    GameObject& screen = createObject("Loading");
    loading& l = screen.addComponent<loading>();
    l.tipsTextField = Ref<Text>(tip);
    l.Tips = {"Jump just before the rods to clear them for a perfect.",
              "Hold P to gallop faster; it costs stamina.",
              "Boosts hold your top speed for five seconds.",
              "Coins come back on every lap but the last.",
              "Finish first or second to pass the race."};
    l.GoToSavana = levels::onSavana();
    l.showTips(); // a tip as soon as the screen opens
    scenes::levelProgression(levels::count());
}
