#pragma once
// The engine: scenes, the frame loop, time, sequences and destruction.
//
// One Engine is current at a time (the newest one alive); game code reaches
// it through the free functions below. Headless runs drive frames with
// runFrame(dt); the desktop program passes the measured frame time.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace engine {

// Engine-wide hooks for the modules around the core (input sampling, GUI).
class FrameHook {
  public:
    virtual ~FrameHook() = default;
    virtual void beginFrame() {} // before anything else in a frame
    virtual void beforeGui() {}  // before the GUI pass
    virtual void endFrame() {}   // after the frame, before a scene load
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* currentOrNull();

    // Scenes.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    // Takes effect at the end of the frame; the last request of a frame wins.
    // An unregistered name is refused with one log line.
    void loadScene(std::string_view name);
    // Opens a scene at once (between frames: program start, tests).
    bool openScene(std::string_view name);
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    // Where new objects go: the scene being built, else the active one.
    Scene& targetScene();
    void dontDestroyOnLoad(GameObject& object);

    // Frames.
    void runFrame(double realSeconds);
    void runFrames(int count, double realSeconds);
    // Runs frames of `frameSeconds` until `seconds` of real time have passed.
    void runFor(double seconds, double frameSeconds);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    void addHook(FrameHook* hook);
    void removeHook(FrameHook* hook);
    void setGui(Gui* gui) { gui_ = gui; }
    // The program is about to end (the window closed, a quit signal): every
    // component of a live object hears onApplicationQuit, the active scene's
    // first. Nothing is destroyed; the program tears the engine down after.
    void applicationQuit();

    // Objects.
    GameObject& instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component);
    void destroyImmediate(GameObject& object);

    // Lookups over the active scene and the persistent set; active objects
    // only, each scene's in creation order, the active scene's first.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (Scene* s : {active_.get(), persistent_.get()})
            for (GameObject* go : s->objects())
                if (includeInactive || go->activeInHierarchy())
                    if (T* c = go->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Scene* s : {active_.get(), persistent_.get()})
            for (GameObject* go : s->objects())
                if (includeInactive || go->activeInHierarchy())
                    for (T* c : go->getComponents<T>())
                        out.push_back(c);
        return out;
    }

    // Used by GameObject and Component.
    void registerComponent(Component& c);
    void componentActivated(Component& c);
    bool deferActivation() const { return buildDepth_ > 0; }

  private:
    void openNow(std::string name);
    void unloadScene(Scene& scene);
    void goLive(const std::vector<GameObject*>& objects);
    void runPendingStarts();
    void forEachHook(void (FrameHook::*call)());
    // The per-frame callback lists, in the bit order of Component::Callback.
    enum class CallbackList : int { Update, FixedUpdate, LateUpdate, Gui };
    static constexpr int kCallbackLists = 4;
    std::vector<Component*>& list(CallbackList which) { return lists_[static_cast<int>(which)]; }
    void runList(CallbackList which, void (Component::*callback)());
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void unregisterComponent(Component& c);
    void endOfFrame();
    void compactLists();
    // What the lookups find (live objects active in the hierarchy), and the
    // order they answer in within a scene.
    static bool findable(const GameObject* o);
    static bool createdBefore(const GameObject* a, const GameObject* b);

    Clock clock_;
    Scheduler scheduler_;
    std::map<std::string, SceneBuilder, std::less<>> builders_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr;
    std::vector<Ref<GameObject>> builtPersistent_; // made persistent while a scene was being built
    int buildDepth_ = 0;
    std::string pendingLoad_;
    bool hasPendingLoad_ = false;

    // Components that override update, fixedUpdate, lateUpdate or onGui, in
    // registration order; a destroyed one leaves a null until the frame ends.
    std::vector<Component*> lists_[kCallbackLists];
    bool listHoles_ = false;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    struct Delayed {
        double due;
        Ref<GameObject> object;
    };
    std::vector<Delayed> delayedDestroy_;
    std::vector<FrameHook*> hooks_;
    Gui* gui_ = nullptr;
    Engine* previous_ = nullptr;
    bool inFrame_ = false;
};

// ---- the current engine, for game code ---------------------------------------

GameObject& createObject(std::string name, Transform* parent = nullptr);
GameObject& instantiate(const ObjectTemplate& t);
GameObject& instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
void destroy(GameObject& object, float delay = 0.0f);
void destroy(Component& component);
void destroyImmediate(GameObject& object);
void dontDestroyOnLoad(GameObject& object);
void loadScene(std::string_view name);
const std::string& activeSceneName();
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
GameObject* findObject(std::string_view name);
template <class T> T* findObjectOfType(bool includeInactive = false) {
    return Engine::current().findObjectOfType<T>(includeInactive);
}
void sendMessage(GameObject& object, std::string_view message);

} // namespace engine
