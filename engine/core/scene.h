#pragma once
// A scene: the objects it owns, in creation order, and its systems (for
// example its physics world).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class Scene;

// Something a scene runs beside its objects, such as a physics world.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    // One fixed step, after every component's fixedUpdate.
    virtual void fixedStep(float /*dt*/) {}
};

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }

    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Every live object in creation order.
    std::vector<GameObject*> objects() const;
    std::vector<GameObject*> rootObjects() const;

    // The system of type S, made on first use.
    template <class S> S& system() {
        for (auto& [type, s] : systems_)
            if (type == typeid(S)) return static_cast<S&>(*s);
        auto made = std::make_unique<S>(*this);
        S& ref = *made;
        systems_.emplace_back(typeid(S), std::move(made));
        return ref;
    }
    template <class S> S* findSystem() const {
        for (auto& [type, s] : systems_)
            if (type == typeid(S)) return static_cast<S*>(s.get());
        return nullptr;
    }
    void fixedStep(float dt) {
        for (auto& entry : systems_)
            entry.second->fixedStep(dt);
    }
    bool isLive() const { return live_; }

  private:
    friend class Engine;
    friend class GameObject;

    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject& object);
    void compact();
    // The objects with `tag`, active or not, in no particular order; one the
    // engine is destroying stays until it is released from the scene.
    const std::vector<GameObject*>& objectsWithTag(std::string_view tag) const;
    void indexTag(GameObject& object);
    void unindexTag(GameObject& object);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_; // null where destroyed
    std::size_t holes_ = 0;
    // Every object of objects_ under its tag, so a lookup by tag reads only
    // the objects that carry it.
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
    bool live_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

} // namespace engine
