#include "game/scenes/savana_track.h"

namespace savana {

const Track& track() {
    // A rounded loop of about 740 m ridden clockwise seen from above: a long home
    // straight, a wide sweeping bend, a back stretch and a tighter hairpin.
    static const Track loop({{0, 0, -40},
                             {0, 0, 60},
                             {4, 0, 130},
                             {35, 0, 185},
                             {95, 0, 210},
                             {160, 0, 195},
                             {200, 0, 145},
                             {205, 0, 80},
                             {185, 0, 25},
                             {140, 0, -10},
                             {95, 0, -55},
                             {45, 0, -85},
                             {12, 0, -75}});
    return loop;
}

const std::vector<ObstacleSpot>& obstacles() {
    static const std::vector<ObstacleSpot> spots = {
        {70, 0},  {140, 0}, {215, 1}, {285, 0}, {355, 1},
        {420, 0}, {490, 1}, {560, 2}, {625, 1}, {690, 2},
    };
    return spots;
}

const std::vector<CoinRow>& coinRows() {
    static const std::vector<CoinRow> rows = {
        {35, -3.0f, 5}, {105, 3.0f, 5},  {175, 0.0f, 6}, {250, -3.5f, 5}, {320, 3.0f, 5},
        {390, 0.0f, 5}, {455, -3.0f, 6}, {525, 3.0f, 5}, {595, 0.0f, 5},  {660, -2.5f, 5},
    };
    return rows;
}

const std::vector<float>& boosts() {
    static const std::vector<float> spots = {48, 200, 405, 610};
    return spots;
}

} // namespace savana
