#pragma once
// Sits on the object a summoning creates: the one who summoned (the
// shooter of the object's projectile status) gets a fresh pet from
// `petTemplate`, `additionY` metres up, facing as the summoner faces, and
// any pet it had before dies. The summoning object then removes itself.

#include "engine/core/engine.h"

class SpawnPetC : public engine::Component {
  public:
    engine::ObjectTemplate petTemplate;
    float additionY = 0.3f;

    void start() override;
};
