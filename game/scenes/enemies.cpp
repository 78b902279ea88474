/*
 * Makes two recipes rather than live enemies: each template holds a build function that fills the
 * root object it is handed. Both build the model first, because the component that animates it,
 * gait or wing beat, needs a reference to it. The status on the root holds a second template for
 * the body left at death, built with the same model function.
 */
#include "game/scenes/enemies.h"

#include "engine/animation/skeletal_animation.h"
#include "engine/physics/collider.h"
#include "game/content/creatures.h"
#include "game/content/enemy_models.h"
#include "game/kit/character_status_c.h"
#include "game/kit/mount_gait.h"
#include "game/kit/patrolling_enemy_ai_c.h"

using namespace engine;

namespace scenes {

namespace {

// What is left when it dies: the same model keeling over, gone soon after.
// Its skeleton holds the pose it died in.
ObjectTemplate bodyOf(const char* name, GameObject& (*model)(GameObject&)) {
    // The lambda copies the function pointer, since it runs long after this call has returned.
    return {.name = std::string(name) + "Body", .build = [model](GameObject& root) {
                // A model without a skeleton skips the freeze but still gets its DyingBody.
                if (auto* anim = model(root).getComponent<SkeletalAnimation>())
                    anim->autoAdvance = false;
                root.addComponent<DyingBody>();
            }};
}

// A child of the root, so it moves with the enemy, one unit above the root's origin.
GameObject& marker(GameObject& root) {
    GameObject& target = createObject("AITarget", &root.transform());
    target.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    return target;
}

} // namespace

ObjectTemplate boarTemplate() {
    return {.name = "Boar", .build = [](GameObject& root) {
                root.setTag("Enemy");
                GameObject& model = content::boarModel(root);
                auto& status = root.addComponent<CharacterStatusC>();
                status.maxHealth = 40;
                status.health = 40;
                status.deathBody = bodyOf("Boar", content::boarModel);
                auto& mind = root.addComponent<PatrollingEnemyAIC>();
                mind.aiTarget = Ref<GameObject>(marker(root));
                mind.damage = 12;
                // A trigger: enemies never block a racer, but taps and shots find them.
                auto& body = root.addComponent<CapsuleCollider>(0.55f, 1.7f);
                // Laid along z, so the radius sets the height: 0.65 - 0.55 = 0.10 up to 1.20 above
                // the root.
                body.setDirection(2);
                body.setCenter({0.0f, 0.65f, 0.1f});
                body.setTrigger(true);
                auto& gait = root.addComponent<MountGait>();
                gait.model = Ref<GameObject>(model);
                // It trots while it wanders and runs flat out at a chase.
                gait.gallopFrom = 8.0f;
            }};
}

ObjectTemplate waspTemplate() {
    return {.name = "Wasp", .build = [](GameObject& root) {
                root.setTag("insect");
                GameObject& model = content::waspModel(root);
                model.transform().setLocalScale(Vec3(1.6f));
                auto& status = root.addComponent<CharacterStatusC>();
                status.maxHealth = 20;
                status.health = 20;
                status.deathBody = bodyOf("Wasp", content::waspModel);
                auto& mind = root.addComponent<PatrollingEnemyAIC>();
                mind.aiTarget = Ref<GameObject>(marker(root));
                // The boar leaves this field and the next three at the component's defaults, so
                // changing those defaults affects the boar alone.
                mind.flying = true;
                mind.hoverHeight = 1.8f;
                mind.walkSpeed = 3.5f;
                mind.chaseSpeed = 8.0f;
                mind.damage = 6;
                // A child of its own because the root's tag is already "insect"; the status stays
                // on the root, one level above whatever is hit.
                GameObject& hitBox = createObject("HitBox", &root.transform());
                hitBox.setTag("Enemy");
                auto& capsule = hitBox.addComponent<CapsuleCollider>(0.7f, 2.0f);
                capsule.setDirection(2);
                capsule.setTrigger(true);
                capsule.setEnabled(false); // a spawner switches it on where wasps may be hit
                auto& wings = root.addComponent<WingBeat>();
                wings.model = Ref<GameObject>(model);
                wings.beatsPerCycle = content::kWaspBeatsPerFly;
            }};
}

} // namespace scenes
