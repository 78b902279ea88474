#pragma once
// The stable yard's templates, shared by its builder, the tests and the
// benchmarks: the walking player, its dog and the whistle that summons it.

#include <memory>

#include "engine/core/engine.h"

namespace engine {
class AnimatorController;
}

namespace yard {
// The walking rider's animator: walking floats, jump, hurt, attack, getting
// on ("riding"), riding and getting off ("getoff").
std::shared_ptr<engine::AnimatorController> riderGraph();
// The walking player: the jockey the player set up (outfit from the
// preferences), with its motor, status, attack, animation, input, aim switch
// and bars.
engine::ObjectTemplate playerTemplate();
engine::ObjectTemplate dogTemplate();
engine::ObjectTemplate whistleTemplate();
} // namespace yard
