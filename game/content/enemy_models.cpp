#include "game/content/enemy_models.h"

#include "game/content/creatures.h"

using namespace engine;

namespace content {

namespace {
constexpr float kBoarSize = 1.3f; // of the wild boar: about a metre to the ridge
} // namespace

GameObject& boarModel(GameObject& parent) {
    return animalModel(parent, Animal::EnemyBoar, {0.34f, 0.25f, 0.18f, 1}, kBoarSize);
}

GameObject& waspModel(GameObject& parent) {
    return animalModel(parent, Animal::Wasp, {0.98f, 0.76f, 0.08f, 1});
}

} // namespace content
