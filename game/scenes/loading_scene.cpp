// The loading screen: a picture of the track about to open (its start gates
// on the home straight, its rails, trees and hills), its name, a tip, and a
// bar that fills over the wait before the track opens.
#include <cmath>

#include "engine/core/random.h"
#include "engine/services/preferences.h"
#include "game/content/models.h"
#include "game/content/scenery.h"
#include "game/content/ui_kit.h"
#include "game/frontend/loading.h"
#include "game/frontend/music_box.h"
#include "game/frontend/prefs_keys.h"
#include "game/kit/fill_over_time.h"
#include "game/scenes/common.h"
#include "game/scenes/level_table.h"
#include "game/scenes/scene_builders.h"

using namespace engine;
using namespace uikit;

namespace {

// The home straight of the track, seen from beside the rails.
void trackPicture(bool savana) {
    if (savana)
        scenes::sun({40, -40, 0}, {1.0f, 0.94f, 0.82f, 1}, {0.52f, 0.47f, 0.40f, 1},
                    {0.80f, 0.84f, 0.88f, 1}, 120.0f, 1200.0f);
    else
        scenes::sun({55, -25, 0}, {0.95f, 1.0f, 0.88f, 1}, {0.36f, 0.44f, 0.36f, 1},
                    {0.62f, 0.74f, 0.62f, 1}, 60.0f, 700.0f);
    GameObject& world = createObject("TrackPicture");
    content::part(world, "Ground", "plane", content::ground(savana ? "grass" : "leaves", 60.0f),
                  {0, 0, 0}, {600, 1, 600});
    // Raised 2 cm over the ground plane, because two flat surfaces at the same height would
    // flicker through each other.
    content::part(world, "Track", "plane", content::ground("earth", 1.0f), {0, 0.02f, 60},
                  {14, 1, 200});
    const auto white = content::material("fence", {0.96f, 0.95f, 0.92f, 1});
    // Posts stand every 6 m from z = -40 to z = 158, on both sides. At 7.4 m from the middle they
    // are just outside the 14 m wide track.
    for (float z = -40.0f; z < 160.0f; z += 6.0f)
        for (float side : {-1.0f, 1.0f}) {
            content::part(world, "Post", "box", white, {side * 7.4f, 0.6f, z},
                          {0.16f, 1.2f, 0.16f});
            // A bar is 6 m long and centred 3 m past its post, so it reaches exactly to the next
            // one. Changing the post spacing means changing both numbers here.
            for (float h : {0.55f, 1.05f})
                content::part(world, "Bar", "box", white, {side * 7.4f, h, z + 3.0f},
                              {0.08f, 0.1f, 6.0f});
        }
    GameObject& gates = createObject("StartGates", &world.transform());
    gates.transform().setPosition({0, 0, 18});
    content::startGateModel(gates, 14.0f, {0.0f, -2.6f, 2.6f, -5.2f, 5.2f});

    // A fixed seed for each track gives the same trees every time the screen opens. Adding a
    // Random call in the loop below moves all the trees after it.
    Random::seed(savana ? 4242u : 2424u);
    const auto trunk = content::material("trunk", {0.36f, 0.25f, 0.16f, 1});
    const auto crown = content::material("acacia", {0.36f, 0.50f, 0.18f, 1});
    for (int i = 0; i < (savana ? 26 : 70); ++i) {
        // Even trees go to one side and odd ones to the other. The nearest distance of 13 m keeps
        // the trunks well outside the fence at 7.4 m.
        const float side = i % 2 ? 1.0f : -1.0f;
        const Vec3 p(side * Random::range(13.0f, 90.0f), 0, Random::range(-20.0f, 220.0f));
        if (savana) {
            GameObject& t = createObject("Acacia", &world.transform());
            t.transform().setPosition(p);
            // One factor scales trunk and crown together, heights included, so the crown stays on
            // top of the trunk at every size.
            const float s = Random::range(0.8f, 1.4f);
            content::part(t, "Trunk", "cylinder", trunk, {0, 2.0f * s, 0},
                          {0.35f * s, 4.0f * s, 0.35f * s});
            content::part(t, "Crown", "cone", crown, {0, 4.2f * s, 0},
                          {6.0f * s, 1.6f * s, 6.0f * s});
        } else {
            content::roundTree(world, p, Random::range(8.0f, 14.0f));
        }
    }
    content::HorizonLook far;
    far.centre = {0, 0, 60};
    far.innerRadius = 300.0f;
    far.hillsRadius = 520.0f;
    far.hillHeight = savana ? 35.0f : 60.0f;
    far.seed = savana ? 17u : 29u;
    // The savana keeps the colours and tree density that HorizonLook starts with; only the jungle
    // replaces them.
    if (!savana) {
        far.ground = {0.20f, 0.40f, 0.17f, 1};
        far.hills = {0.16f, 0.38f, 0.16f, 1};
        far.farHills = {0.36f, 0.50f, 0.44f, 1};
        far.trees = {0.10f, 0.26f, 0.10f, 1};
        far.treeDensity = 2.5f;
    }
    content::horizonScenery(far);
    scenes::mainCamera({10.5f, 3.2f, -6.0f}, {-1.0f, 1.6f, 30.0f}, 55.0f);
}

} // namespace

// Builds the picture first, then the canvas over it, and last the object that runs the screen,
// because its components are handed the tip text and the bar made before them.
void buildLoading(Scene&) {
    MusicBox::play(MusicBox::Tune::Menu);
    // The level about to be ridden decides the picture; a level past the
    // table (or none stored) shows the first track.
    const int level = Prefs::getInt(prefs::CurrentLevel);
    const auto& table = levels::onSavana();
    // The two range tests come first so that the table is read only for a level it holds. Level 0
    // or one past the end gives the savana without touching the table.
    const bool savana = level < 1 || level > static_cast<int>(table.size()) ||
                        table[static_cast<std::size_t>(level - 1)];
    trackPicture(savana);

    GameObject& ui = canvas("LoadingCanvas");
    GameObject& banner = panel(ui, "TrackBanner", {{0.5f, 1.0f}, {0, -64}, {420, 84}});
    label(banner, "TrackName", savana ? "Savana" : "Jungle", {{0.5f, 0.5f}, {0, 0}, {400, 80}}, 52,
          colours::gold);
    GameObject& card = panel(ui, "TipCard", {{0.5f, 0.0f}, {0, 120}, {1040, 190}});
    label(card, "LoadingText", "Loading...", {{0.5f, 1.0f}, {0, -34}, {800, 50}}, 34);
    Text& tip = label(card, "Tip", "", {{0.5f, 0.5f}, {0, -2}, {1000, 60}}, 28);
    panel(card, "BarBack", {{0.5f, 0.0f}, {0, 38}, {900, 30}}, Color{0.0f, 0.0f, 0.0f, 0.45f});
    // Four units smaller than its backing on every side (892 x 22 in 900 x 30), which leaves a
    // dark rim round the bar.
    Image& fill = picture(card, "BarFill", {{0.5f, 0.0f}, {0, 38}, {892, 22}}, "rounded_panel",
                          colours::buttonGreen);

    GameObject& screen = createObject("Loading");
    loading& l = screen.addComponent<loading>();
    l.tipsTextField = Ref<Text>(tip);
    l.Tips = {"Jump just before the rods to clear them for a perfect.",
              "Hold P to gallop faster; it costs stamina.",
              "Boosts hold your top speed for five seconds.",
              "Coins come back on every lap but the last.",
              "Finish first or second to pass the race."};
    // The table that chose the picture also goes to the loading component, so both work from the
    // same track for a level.
    l.GoToSavana = levels::onSavana();
    l.showTips(); // a tip as soon as the screen opens
    FillOverTime& bar = screen.addComponent<FillOverTime>();
    bar.bar = Ref<Image>(fill);
    // Taken from the loading component's own constant, so a change to the wait changes the bar's
    // time with it.
    bar.seconds = loading::kWaitSeconds;
    scenes::levelProgression(levels::count());
}
