// The level map: a landscape seen from above with a winding trail through
// the level icons (odd and even levels under two holders, as the progression
// builds them), scrolling when the levels do not fit, and a way back home.
#include <cmath>
#include <cstdlib>

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/focus_group.h"
#include "game/content/models.h"
#include "game/content/scenery.h"
#include "game/content/ui_kit.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/levels.h"
#include "game/frontend/music_box.h"
#include "game/kit/auto_hide.h"
#include "game/kit/level_path.h"
#include "game/scenes/common.h"
#include "game/scenes/level_table.h"
#include "game/scenes/scene_builders.h"

using namespace engine;
using namespace uikit;

namespace {
// Says once, on the map that follows the result, that the show mode has opened.
class ShowModeNotice : public Component {
  public:
    Ref<GameObject> panel;
    void start() override {
        LevelManger* m = LevelManger::ins.get();
        const bool justOpened = m && m->showModeJustOpened;
        if (m) m->showModeJustOpened = false;
        if (GameObject* p = panel.get()) p->setActive(justOpened);
    }
};

// The map's view is this many metres of landscape high; one reference unit
// of the 1280 x 720 layout is the 720th part of it.
constexpr float kMapViewMetres = 80.0f;
constexpr float kMetresPerUnit = kMapViewMetres / 720.0f;

// The band on a level icon names the track the level is ridden on; the icon
// learns its level from its name, given when the progression places it.
class TrackBadge : public Component {
  public:
    void start() override {
        const std::string& name = gameObject().name();
        const int level = std::atoi(name.c_str());
        const auto& table = levels::onSavana();
        if (level < 1 || level > static_cast<int>(table.size())) return;
        const bool savana = table[static_cast<std::size_t>(level - 1)];
        for (Transform* c : transform().children()) {
            if (c->gameObject().name() != "TrackBadge") continue;
            if (auto* img = c->gameObject().getComponent<Image>())
                img->setColour(savana ? Color{0.80f, 0.56f, 0.26f, 1}
                                      : Color{0.16f, 0.46f, 0.22f, 1});
            for (Transform* t : c->children())
                if (auto* text = t->gameObject().getComponent<Text>())
                    text->setText(savana ? "Savana" : "Jungle");
        }
    }
};

// One level icon: the template's starting state is locked, not interactable,
// and with number, stars and marker hidden; the icon itself reveals them.
void buildIcon(GameObject& root) {
    root.addComponent<UiRect>(Vec2(0.5f), Vec2(0.0f), Vec2(120.0f, 120.0f));
    root.addComponent<Image>("rounded_panel", colours::panelLight);
    Button& b = root.addComponent<Button>();
    b.setInteractable(false);
    Levels& icon = root.addComponent<Levels>();
    icon.btn = Ref<Button>(b);
    b.onClick.add(Ref<Levels>(icon), &Levels::Play);
    Text& number =
        label(root, "LevelNo", "", {{0.5f, 0.55f}, {0, 0}, {100, 60}}, 44, colours::textDark);
    number.gameObject().setActive(false);
    icon.LevelNo = Ref<Text>(number);
    for (int i = 0; i < 3; ++i) {
        Image& star =
            picture(root, "Star" + std::to_string(i + 1),
                    {{0.5f, 0.0f}, {(i - 1) * 34.0f, 18.0f}, {34, 34}}, "star", colours::gold);
        star.gameObject().setActive(false);
        icon.Stars.emplace_back(star.gameObject());
    }
    // Which track the level is ridden on, in a band across the top.
    Image& band = picture(root, "TrackBadge", {{0.5f, 1.0f}, {0, -15}, {108, 26}}, "rounded_panel");
    label(band.gameObject(), "TrackName", "", {{0.5f, 0.5f}, {0, 0}, {108, 26}}, 17);
    root.addComponent<TrackBadge>();
    Image& marker =
        picture(root, "CurrentLevel", {{0.5f, 1.0f}, {0, 44}, {56, 56}}, "hand", Color::white());
    marker.gameObject().setActive(false);
    icon.CurrentLevel = Ref<GameObject>(marker.gameObject());
    Image& lock =
        picture(root, "LockIcon", {{0.5f, 0.5f}, {0, 0}, {64, 64}}, "lock", colours::textDark);
    icon.LockIcon = Ref<GameObject>(lock.gameObject());
    // The best time, just below the tile (clear of the selection ring round
    // it), once the level has been won.
    Text& best = label(root, "BestTime", "", {{0.5f, 0.0f}, {0, -26}, {140, 28}}, 22);
    best.gameObject().setActive(false);
    icon.BestTime = Ref<Text>(best);
}

// The landscape under the map, seen slantwise from above by a camera with no
// perspective, so it slides exactly as far as the trail over it: a meadow
// with a river along the bottom, woods and hills across the top, trees
// dotted between. `length` metres of it, from x = 0.
GameObject& mapLandscape(float length) {
    scenes::sun({55, -30, 0}, {1.0f, 0.95f, 0.85f, 1}, {0.55f, 0.55f, 0.55f, 1},
                {0.8f, 0.85f, 0.9f, 1}, 0.0f, 0.0f);
    GameObject& land = createObject("MapLandscape");
    const float mid = length * 0.5f;
    content::part(land, "Meadow", "plane", content::ground("grass", length / 8.0f), {mid, 0, 10},
                  {length + 240.0f, 1, 200});
    // The river: a ribbon winding along the bottom of the view.
    std::vector<Vec3> pos, nrm;
    std::vector<Vec2> uv;
    for (float x = -130.0f; x <= length + 130.0f; x += 4.0f) {
        const float z = -27.0f + 4.0f * std::sin(x / 21.0f) + 2.0f * std::sin(x / 7.3f);
        for (float side : {-1.0f, 1.0f}) {
            pos.push_back({x, 0.04f, z + side * 3.5f});
            nrm.push_back(kUp);
            uv.emplace_back(x / 10.0f, side);
        }
    }
    auto river = scenes::upFacingStrip("MapRiver", std::move(pos), std::move(nrm), std::move(uv));
    GameObject& water = createObject("River", &land.transform());
    water.addComponent<MeshFilter>(river);
    water.addComponent<MeshRenderer>(content::material("mapRiver", {0.32f, 0.55f, 0.78f, 1}));
    // Hills and woods across the top, trees dotted over the meadow away from
    // the trail's band across the middle.
    const auto hill = content::material("mapHill", {0.42f, 0.58f, 0.27f, 1});
    Random::seed(1717u);
    for (float x = -120.0f; x < length + 120.0f; x += Random::range(26.0f, 40.0f))
        content::part(land, "Hill", "sphere", hill, {x, -4.0f, Random::range(52.0f, 62.0f)},
                      {Random::range(40.0f, 60.0f), Random::range(18.0f, 30.0f), 30.0f});
    for (float x = -110.0f; x < length + 110.0f; x += Random::range(5.0f, 9.0f))
        content::roundTree(land, {x, 0, Random::range(30.0f, 44.0f)}, Random::range(6.0f, 9.0f));
    for (float x = -110.0f; x < length + 110.0f; x += Random::range(9.0f, 16.0f)) {
        const float z =
            Random::value() < 0.5f ? Random::range(-19.0f, -15.0f) : Random::range(22.0f, 27.0f);
        content::roundTree(land, {x, 0, z}, Random::range(4.0f, 6.5f));
    }
    GameObject& cam = scenes::mainCamera({0, 60, -60}, {0, 0, 0});
    Camera& c = *cam.getComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = kMapViewMetres * 0.5f;
    return cam;
}

} // namespace

void buildLevelSelection(Scene&) {
    MusicBox::play(MusicBox::Tune::Menu);
    GameObject& ui = canvas("LevelSelectionCanvas");
    GameObject& banner = panel(ui, "TitleBanner", {{0.5f, 1.0f}, {0, -60}, {560, 84}});
    label(banner, "Title", "Choose a level", {{0.5f, 0.5f}, {0, 0}, {800, 80}}, 52);
    GameObject& rows = group(ui, "Rows", {{0.5f, 0.5f}, {0, -30}, {1280, 460}});
    // As wide as the screen, whatever its shape: the strip scrolls under it.
    rows.getComponent<UiRect>()->setAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rows.getComponent<UiRect>()->setSizeDelta({0.0f, 460.0f});
    GameObject& trail = group(rows, "Trail", {{0.5f, 0.5f}, {0, 0}, {1280, 460}});
    GameObject& first = group(rows, "OddLevels", {{0.5f, 0.5f}, {0, 0}, {1280, 460}});
    GameObject& second = group(rows, "EvenLevels", {{0.5f, 0.5f}, {0, 0}, {1280, 460}});
    for (GameObject* g : {&trail, &first, &second})
        g->getComponent<UiRect>()->stretch();
    LevelPath& path = rows.addComponent<LevelPath>();
    path.trail = Ref<GameObject>(trail);
    path.backdrop =
        Ref<GameObject>(mapLandscape(path.stripWidth(levels::count()) * kMetresPerUnit));
    path.backdropViewMetres = kMapViewMetres;
    Button& left = iconButton(ui, "ScrollLeftBtn", "arrow_left",
                              {{0.0f, 0.5f}, {60, -30}, {80, 80}}, colours::buttonBlue);
    left.onClick.add(path, [&path] { path.scrollBy(-path.viewWidth * 0.75f); });
    Button& right = iconButton(ui, "ScrollRightBtn", "arrow_right",
                               {{1.0f, 0.5f}, {-60, -30}, {80, 80}}, colours::buttonBlue);
    right.onClick.add(path, [&path] { path.scrollBy(path.viewWidth * 0.75f); });
    path.leftButton = Ref<GameObject>(left.gameObject());
    path.rightButton = Ref<GameObject>(right.gameObject());
    Button& home =
        iconButton(ui, "HomeBtn", "home", {{0.0f, 1.0f}, {70, -70}, {90, 90}}, colours::buttonBlue);

    GameObject& progression = scenes::levelProgression(levels::count());
    LevelManger& m = *progression.getComponent<LevelManger>();
    m.zigzag = true;
    m.parentFirst = Ref<GameObject>(first);
    m.parentSecond = Ref<GameObject>(second);
    m.IconTemplate = ObjectTemplate{"LevelIcon", kIdentity, buildIcon};
    GameObject& notice =
        panel(ui, "ShowModeNotice", {{0.5f, 0.0f}, {0, 70}, {760, 80}}, colours::panelGlass);
    label(notice, "ShowModeText", "The show mode is open: choose it on the main menu",
          {{0.5f, 0.5f}, {0, 0}, {740, 70}}, 30, colours::gold);
    notice.addComponent<AutoHide>().seconds = 6.0f;
    notice.setActive(false);
    ui.addComponent<ShowModeNotice>().panel = Ref<GameObject>(notice);

    // The button leaves through whichever level progression lives for the run.
    home.onClick.add(home, [] {
        if (LevelManger* p = LevelManger::ins.get()) p->MainMenu();
    });
    // The keys: the arrows walk the icons, the back key goes home.
    FocusGroup& nav = ui.addComponent<FocusGroup>();
    nav.onCancel.add(nav, [] {
        if (LevelManger* p = LevelManger::ins.get()) p->MainMenu();
    });
    path.focus = Ref<FocusGroup>(nav);
}
