/*
 * At scene start both markers find the QuestManager and keep a reference; Arrow also zeroes its
 * counter.
 */
#include "game/onfoot/findable.h"

#include "game/race/quest_manager.h"

using namespace engine;

void Findable::start() {
    Quest = Ref<QuestManager>(findObjectOfType<QuestManager>());
}

void Arrow::start() {
    Quests = Ref<QuestManager>(findObjectOfType<QuestManager>());
    counter = 0;
}
