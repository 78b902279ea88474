#include "game/scenes/savana_levels.h"

#include "engine/physics/character_motor.h"

using namespace engine;

namespace savana {

namespace {
struct Row {
    int mount, laps, jumps, perfects;
    std::vector<int> groups;
    int opponents, minSpeed, maxSpeed;
};

// Read across: a level's mount, laps (0 = goals only), jump and perfect goals,
// obstacle groups, number of opponents and their speed bounds in m/s.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {0, 1, 3, 1, {0}, 2, 4, 8},          // 1: one lap, two rivals
        {0, 0, 6, 2, {0, 1}, 0, 4, 8},       // 2: goals only, alone
        {0, 2, 8, 3, {0, 1}, 2, 5, 9},       // 3
        {0, 3, 12, 4, {0}, 4, 5, 9},         // 4: three laps, a full field
        {1, 2, 10, 4, {1, 2}, 4, 6, 10},     // 5: the grey mount
        {1, 3, 20, 8, {0, 1}, 2, 6, 11},     // 6
        {1, 3, 24, 10, {0, 1, 2}, 4, 7, 11}, // 7
        {1, 3, 27, 14, {0, 1, 2}, 4, 7, 12}, // 8
    };
    return table;
}
} // namespace

std::vector<RaceLevels> levelTable(const std::vector<GameObject*>& obstacleGroups,
                                   const std::vector<GameObject*>& opponents,
                                   GameObject& finishLine) {
    std::vector<RaceLevels> levels;
    for (const Row& r : rows()) {
        RaceLevels L;
        L.PlayerNo = r.mount;
        L.Laps = r.laps;
        for (int g : r.groups)
            if (g < static_cast<int>(obstacleGroups.size()))
                L.Obstacles.emplace_back(obstacleGroups[static_cast<std::size_t>(g)]);
        for (int i = 0; i < r.opponents && i < static_cast<int>(opponents.size()); ++i)
            L.Opponent.emplace_back(opponents[static_cast<std::size_t>(i)]);
        L.FinishLine = Ref<GameObject>(finishLine);
        L.ObstaclesToJumps = r.jumps;
        L.ExcellentsToAchieve = r.perfects;
        L.OpponentMinSpeed = r.minSpeed;
        L.OpponentMaxSpeed = r.maxSpeed;
        levels.push_back(std::move(L));
    }
    return levels;
}

void tuneMotor(CharacterMotor& motor) {
    motor.gravity = 22.0f;
    motor.jumpHeight = 1.7f;
    motor.groundAcceleration = 40.0f;
    motor.airAcceleration = 10.0f;
}

} // namespace savana
