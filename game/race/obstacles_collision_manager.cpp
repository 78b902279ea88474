/*
 * Scores a jump in two halves that share each rod's Hit flag. A rod raises its flag when the
 * player's mount strikes it; the jump volume reads the flags of the rods beneath it once the mount
 * leaves in the air, then reports to the race controller. Rods must therefore sit under the
 * volume's object in the hierarchy.
 */
#include "game/race/obstacles_collision_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/input/haptics.h"
#include "engine/physics/collider.h"
#include "game/race/quest_manager.h"
#include "game/race/race_rider.h"

using namespace engine;

namespace {
// Contacts are judged by the root of the other collider's hierarchy.
bool isPlayersMount(GameObject& other) {
    return other.transform().root().gameObject().compareTag("Player");
}
} // namespace

void ObstaclesCollisionManager::start() {
    isRod = gameObject().compareTag("Rod");
    // A source already set is kept; otherwise the one on the obstacle's root serves the rod.
    if (isRod && !ParentAudioSource)
        ParentAudioSource =
            Ref<AudioSource>(transform().root().gameObject().getComponent<AudioSource>());
}

void ObstaclesCollisionManager::onCollisionEnter(const Collision& collision) {
    if (!isRod || !collision.collider || !isPlayersMount(collision.gameObject())) return;
    Hit = true;
    Haptics::rumble(0.7f, 0.25f); // a knocked rod, felt in the hands
    if (AudioSource* source = ParentAudioSource.get())
        if (source->clip()) source->playOneShot(source->clip());
}

void ObstaclesCollisionManager::onTriggerExit(Collider& other) {
    if (isRod || !isPlayersMount(other.gameObject())) return;
    RaceRider* mount = RaceRider::riding.get();
    if (!mount || !mount->inAir) return; // not within a jump: stays armed

    for (ObstaclesCollisionManager* judge :
         gameObject().getComponentsInChildren<ObstaclesCollisionManager>())
        if (judge->isRod && judge->Hit) Bonus = false;
    // With its box off the volume cannot count the same jump twice; ResetObstacle turns it on
    // again.
    if (auto* box = getComponent<BoxCollider>()) box->setEnabled(false);
    if (Bonus) {
        startSequence(ShowBonus());
    } else if (QuestManager* qm = QuestManager::ins.get()) {
        qm->jumpCount += 1;
        qm->UpdateStatus();
    }
}

void ObstaclesCollisionManager::ResetObstacle() {
    if (!isRod) {
        if (auto* box = getComponent<BoxCollider>()) box->setEnabled(true);
    } else {
        Hit = false;
    }
}

Sequence ObstaclesCollisionManager::ShowBonus() {
    QuestManager* qm = QuestManager::ins.get();
    if (!qm) co_return;
    Ref<Text> popup = qm->PerfectPnlText;
    if (Text* t = popup.get()) t->gameObject().setActive(true);
    // A perfect raises both counters, so SetScores pays 25 + 50 = 75 coins for it against 25 for a
    // plain jump.
    qm->jumpCount += 1;
    qm->excellentCount += 1;
    qm->UpdateStatus();
    co_await engine::wait(1.0f);
    // Looked up again because the text may have gone during the wait.
    if (Text* t = popup.get()) t->gameObject().setActive(false);
}
