/*
 * Owns a scene's objects in creation order and indexes them a second time by tag. adopt records an
 * object's position in objects_ and in its tag list; release undoes both but leaves a null hole,
 * so no other object's sceneIndex_ moves. compact later closes the holes and renumbers what is
 * left, so it must not run while objects_ is being walked.
 */
#include "engine/core/scene.h"

#include <algorithm>

namespace engine {

Scene::~Scene() {
    // The engine has normally destroyed every object by now, with callbacks.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it)
        it->reset();
    // Left to the destructor's own order the systems would go first, since systems_ is declared
    // after objects_.
    systems_.clear();
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    auto made = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *made;
    adopt(std::move(made));
    if (parent) go.transform().setParent(parent, false);
    return go;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size() - holes_);
    for (const auto& o : objects_)
        if (o && !o->destroyed_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o && !o->destroyed_ && !o->transform().parent()) out.push_back(o.get());
    return out;
}

const std::vector<GameObject*>& Scene::objectsWithTag(std::string_view tag) const {
    static const std::vector<GameObject*> none;
    const auto it = tagged_.find(tag);
    return it == tagged_.end() ? none : it->second;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneIndex_ = objects_.size();
    indexTag(*object);
    objects_.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    unindexTag(object);
    auto out = std::move(objects_[object.sceneIndex_]);
    ++holes_;
    return out;
}

void Scene::indexTag(GameObject& object) {
    auto it = tagged_.find(object.tag_);
    if (it == tagged_.end()) it = tagged_.emplace(object.tag_, std::vector<GameObject*>{}).first;
    object.tagSlot_ = it->second.size();
    it->second.push_back(&object);
}

void Scene::unindexTag(GameObject& object) {
    if (object.tagSlot_ == GameObject::kNotTagged) return;
    // The last object of the list takes the leaving one's slot: a scene that
    // unloads thousands of untagged objects never shifts the list.
    std::vector<GameObject*>& list = tagged_.find(object.tag_)->second;
    // With [A, B, C], removing A gives [C, B] and C gets slot 0. If the leaving object is itself
    // the last, its slot is written back here, so kNotTagged has to be set afterwards.
    GameObject* last = list.back();
    list[object.tagSlot_] = last;
    last->tagSlot_ = object.tagSlot_;
    list.pop_back();
    object.tagSlot_ = GameObject::kNotTagged;
}

void Scene::compact() {
    if (holes_ == 0) return;
    // remove keeps the order of what stays: [A, null, C] becomes [A, C], and C's index drops from
    // 2 to 1.
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (std::size_t i = 0; i < objects_.size(); ++i)
        objects_[i]->sceneIndex_ = i;
    holes_ = 0;
}

} // namespace engine
