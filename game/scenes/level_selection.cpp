// The level map: one icon per level on two zigzag rows, and a way back home.
#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/focus_group.h"
#include "game/content/ui_kit.h"
#include "game/frontend/level_manger.h"
#include "game/frontend/levels.h"
#include "game/frontend/music_box.h"
#include "game/kit/auto_hide.h"
#include "game/kit/row_layout.h"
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

// One level icon: the template's starting state is locked, not interactable,
// and with number, stars and marker hidden; the icon itself reveals them.
void buildIcon(GameObject& root, float size) {
    root.addComponent<UiRect>(Vec2(0.5f), Vec2(0.0f), Vec2(size, size));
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
    Image& marker =
        picture(root, "CurrentLevel", {{0.5f, 1.0f}, {0, 10}, {56, 56}}, "hand", Color::white());
    marker.gameObject().setActive(false);
    icon.CurrentLevel = Ref<GameObject>(marker.gameObject());
    Image& lock =
        picture(root, "LockIcon", {{0.5f, 0.5f}, {0, 0}, {64, 64}}, "lock", colours::textDark);
    icon.LockIcon = Ref<GameObject>(lock.gameObject());
    // The best time, just below the tile, once the level has been won.
    Text& best = label(root, "BestTime", "", {{0.5f, 0.0f}, {0, -18}, {140, 28}}, 22);
    best.gameObject().setActive(false);
    icon.BestTime = Ref<Text>(best);
}
// Selects the newest level open to play, once the icons have come up.
class SelectNewestLevel : public Component {
  public:
    Ref<FocusGroup> group;
    void update() override {
        FocusGroup* g = group.get();
        if (!g) return;
        Selectable* newest = nullptr;
        for (Selectable* s : g->controls())
            if (s->getComponent<Levels>()) newest = s;
        if (!newest) return;
        g->first = Ref<Selectable>(newest);
        setEnabled(false);
    }
};
} // namespace

void buildLevelSelection(Scene&) {
    MusicBox::play(MusicBox::Tune::Menu);
    scenes::mainCamera({0, 2, -10}, {0, 2, 0});
    GameObject& ui = canvas("LevelSelectionCanvas");
    cover(ui, "Background", Color{0.36f, 0.55f, 0.30f, 1.0f}, false);
    label(ui, "Title", "Choose a level", {{0.5f, 1.0f}, {0, -60}, {800, 80}}, 52);
    GameObject& rows = group(ui, "Rows", {{0.5f, 0.5f}, {0, -20}, {1200, 420}});
    GameObject& first = group(rows, "OddLevels", {{0.5f, 0.72f}, {0, 0}, {1200, 150}});
    // Half the levels on each row, as wide apart as the screen lets them be.
    const int perRow = (levels::count() + 1) / 2;
    const float spacing = std::min(150.0f, 1180.0f / static_cast<float>(std::max(1, perRow)));
    const float iconSize = std::min(120.0f, spacing - 12.0f);
    RowLayout& upper = first.addComponent<RowLayout>();
    upper.spacing = spacing;
    upper.offset = -spacing * 0.25f;
    GameObject& second = group(rows, "EvenLevels", {{0.5f, 0.28f}, {0, 0}, {1200, 150}});
    RowLayout& lower = second.addComponent<RowLayout>();
    lower.spacing = spacing;
    lower.offset = spacing * 0.25f; // the zigzag: half a step from the row above
    Button& home =
        iconButton(ui, "HomeBtn", "home", {{0.0f, 1.0f}, {70, -70}, {90, 90}}, colours::buttonBlue);

    GameObject& progression = scenes::levelProgression(levels::count());
    LevelManger& m = *progression.getComponent<LevelManger>();
    m.zigzag = true;
    m.parentFirst = Ref<GameObject>(first);
    m.parentSecond = Ref<GameObject>(second);
    m.IconTemplate = ObjectTemplate{"LevelIcon", kIdentity,
                                    [iconSize](GameObject& root) { buildIcon(root, iconSize); }};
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
    ui.addComponent<SelectNewestLevel>().group = Ref<FocusGroup>(nav);
}
