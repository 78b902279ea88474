#include "game/race/race_map_item.h"

#include "engine/ui/canvas.h"
#include "game/race/quest_manager.h"

using namespace engine;

void RaceMapItem::start() {
    Image* icon = MapIcon.get();
    if (icon) icon->gameObject().setActive(true);
    const QuestManager* race = QuestManager::ins.get();
    Laps = race ? race->level().Laps : 0;
    if (!race || race->currentQuest == 0 || Laps < 1) {
        // No bar on the first race nor where there are no laps to count.
        if (icon)
            if (Transform* bar = icon->transform().parent()) bar->gameObject().setActive(false);
        setEnabled(false);
        return;
    }
    const Vec3 here = transform().position();
    if (CurrentTrack >= 0 && CurrentTrack < static_cast<int>(Tracks.size())) {
        // Every lap counts the way from the start to the first point, then the
        // polyline through all points.
        std::vector<Vec3> points;
        for (const auto& p : Tracks[static_cast<std::size_t>(CurrentTrack)].MapPoints)
            if (const GameObject* g = p.get()) points.push_back(g->transform().position());
        for (int lap = 0; lap < Laps && !points.empty(); ++lap) {
            Distance += distance(here, points[0]);
            for (std::size_t j = 0; j + 1 < points.size(); ++j)
                Distance += distance(points[j], points[j + 1]);
        }
    }
    LastPos = here;
}

void RaceMapItem::update() {
    if (Laps < 1) return;
    const Vec3 here = transform().position();
    // Every movement counts, sideways and backwards too.
    NewDistance += distance(here, LastPos);
    LastPos = here;
    Image* icon = MapIcon.get();
    if (!icon || !(NewDistance > 0.0f && NewDistance < Distance)) return;
    NewPercentage = NewDistance / Distance * 100.0f;
    if (UiRect* r = icon->uiRect()) r->setAnchoredPosition({NewPercentage * 4.7f, 0.0f});
}
