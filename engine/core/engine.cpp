#include "engine/core/engine.h"
#include "engine/core/scratch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr double kStepSlack = 1e-7;
} // namespace

Engine::Engine()
    : active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    previous_ = g_current;
    g_current = this;
    active_->live_ = true;
    persistent_->live_ = true;
}

Engine::~Engine() {
    unloadScene(*active_);
    unloadScene(*persistent_);
    active_.reset();
    persistent_.reset();
    if (g_current == this) g_current = previous_;
}

Engine& Engine::current() {
    return *g_current;
}
Engine* Engine::currentOrNull() {
    return g_current;
}

// ---- scenes -------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

bool Engine::hasScene(std::string_view name) const {
    return builders_.find(name) != builders_.end();
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (const auto& [name, b] : builders_)
        out.push_back(name);
    return out;
}

void Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        Log::line("scene \"", name, "\" is not registered; staying in \"", active_->name(), "\"");
        return;
    }
    pendingLoad_ = std::string(name);
    hasPendingLoad_ = true;
}

bool Engine::openScene(std::string_view name) {
    if (!hasScene(name)) {
        Log::line("scene \"", name, "\" is not registered");
        return false;
    }
    openNow(std::string(name));
    return true;
}

Scene& Engine::targetScene() {
    return building_ ? *building_ : *active_;
}

void Engine::openNow(std::string name) {
    hasPendingLoad_ = false;
    pendingLoad_.clear();
    const SceneBuilder builder = builders_.find(name)->second;
    unloadScene(*active_);
    active_ = std::make_unique<Scene>(name);
    building_ = active_.get();
    builder(*active_);
    building_ = nullptr;
    active_->live_ = true;
    // Objects the builder made persistent wake with the scene that made them.
    std::vector<GameObject*> waking = active_->objects();
    for (const auto& r : builtPersistent_)
        if (GameObject* g = r.get()) waking.push_back(g);
    builtPersistent_.clear();
    goLive(waking);
    // Every component has had awake and onEnable; now all of them start,
    // before the scene's first frame.
    runPendingStarts();
}

void Engine::unloadScene(Scene& scene) {
    for (;;) {
        GameObject* next = nullptr;
        for (const auto& o : scene.objects_)
            if (o && !o->destroyed_) {
                next = &o->transform().root().gameObject();
                break;
            }
        if (!next) break;
        destroyNow(*next);
    }
    scene.compact();
}

void Engine::goLive(const std::vector<GameObject*>& objects) {
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (const auto& r : refs) {
        GameObject* go = r.get();
        if (!go || go->destroyed_ || !go->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            c->activate();
            if (!go->activeInHierarchy_ || go->destroyed_) break;
        }
    }
}

void Engine::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.scene_ == persistent_.get()) return;
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        tree.push_back(g);
        const auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* g : tree) {
        persistent_->adopt(g->scene_->release(*g));
        if (building_) builtPersistent_.emplace_back(*g);
    }
}

// ---- frames ---------------------------------------------------------------------

void Engine::addHook(FrameHook* hook) {
    hooks_.push_back(hook);
}
void Engine::removeHook(FrameHook* hook) {
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hook), hooks_.end());
}

void Engine::applicationQuit() {
    // Gathered first: objects a callback makes hear nothing, and destruction
    // waits, as ever, for the end of a frame.
    std::vector<Component*> all;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (GameObject* go : s->objects())
            for (const auto& c : go->components())
                all.push_back(c.get());
    for (Component* c : all)
        c->onApplicationQuit();
}

void Engine::forEachHook(void (FrameHook::*call)()) {
    // A hook may add or remove hooks while it runs: the others still get
    // their call exactly once, and a removed one gets none.
    static ScratchLists<FrameHook*> scratch;
    auto lease = scratch.lease();
    std::vector<FrameHook*>& now = lease.list();
    now.assign(hooks_.begin(), hooks_.end());
    for (FrameHook* h : now)
        if (std::find(hooks_.begin(), hooks_.end(), h) != hooks_.end()) (h->*call)();
}

void Engine::registerComponent(Component& c) {
    for (int i = 0; i < kCallbackLists; ++i)
        if (c.callbacks_ & (1u << i)) {
            c.listIndex_[i] = static_cast<std::int32_t>(lists_[i].size());
            lists_[i].push_back(&c);
        }
}

void Engine::unregisterComponent(Component& c) {
    for (int i = 0; i < kCallbackLists; ++i)
        if (c.listIndex_[i] >= 0) {
            lists_[i][static_cast<std::size_t>(c.listIndex_[i])] = nullptr;
            c.listIndex_[i] = -1;
            listHoles_ = true;
        }
}

void Engine::compactLists() {
    if (!listHoles_) return;
    for (int i = 0; i < kCallbackLists; ++i) {
        auto& list = lists_[i];
        list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        for (std::size_t k = 0; k < list.size(); ++k)
            list[k]->listIndex_[i] = static_cast<std::int32_t>(k);
    }
    listHoles_ = false;
}

void Engine::componentActivated(Component& c) {
    if (c.started_ || c.pendingStart_) return;
    c.pendingStart_ = true;
    pendingStarts_.emplace_back(c);
}

void Engine::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        for (const auto& r : batch) {
            Component* c = r.get();
            if (!c) continue;
            c->pendingStart_ = false;
            if (c->started_ || c->destroyed_ || !c->enabled_ || !c->go_->activeInHierarchy_)
                continue; // it comes back here when it is enabled again
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::runList(CallbackList which, void (Component::*callback)()) {
    auto& l = list(which);
    const std::size_t n = l.size(); // components added now wait for the next frame
    for (std::size_t k = 0; k < n; ++k) {
        Component* c = l[k];
        if (c && c->started_ && c->enabled_ && c->go_->activeInHierarchy_) (c->*callback)();
    }
}

// One frame, in this order (components and the game rely on every step of it):
//
//  1. Time: the real frame time, capped at maximumDeltaTime (1/3 s), scaled by
//     the time scale, is added to the game time.
//  2. Frame hooks' beginFrame (the app samples input into the virtual input).
//  3. start for every component that became live since the last frame.
//  4. Fixed steps, one per fixedDeltaTime (0.02 s) of accumulated game time
//     (none at time scale 0). Each step: fixedUpdate for every component,
//     then the physics step of the persistent set and of the active scene,
//     which sends the trigger and collision events; then start for anything
//     those made. After a long frame at most 1/3 s of game time is caught up
//     and the rest of the stall is dropped, so a hitch never snowballs into
//     ever longer frames.
//  5. update for every component.
//  6. Timed sequences and repeated calls that are due resume, in the order
//     they became due (so a sequence sees this frame's update done).
//  7. lateUpdate for every component (cameras follow what moved).
//  8. The GUI pass: hooks' beforeGui, then onGui for every component.
//  9. End of frame: due delayed destructions, then deferred destructions
//     (onDestroy), list compaction, hooks' endFrame, and last a scene load
//     requested during the frame.
//
// Per-frame callbacks reach only started, enabled components of objects that
// are active in the hierarchy; one added during a list's pass waits for the
// next frame.
void Engine::runFrame(double realSeconds) {
    if (!(realSeconds >= 0.0)) realSeconds = 0.0;
    const double real = std::min(realSeconds, static_cast<double>(clock_.maximumDeltaTime));
    inFrame_ = true;
    ++clock_.frameCount;
    scheduler_.beginFrame(clock_.frameCount);
    clock_.unscaledDeltaTime = static_cast<float>(real);
    clock_.unscaledTime += real;
    clock_.deltaTime = static_cast<float>(real * clock_.timeScale);
    clock_.time += real * clock_.timeScale;

    forEachHook(&FrameHook::beginFrame);
    runPendingStarts();

    // The one catch-up cap: a frame's fixed steps cover at most one capped
    // frame of game time (plus the remainder of a step carried over). At time
    // scales up to 1 the frame-time cap above already keeps within it; above 1
    // it stops a long frame from asking for ever more steps.
    const double step = clock_.fixedDeltaTime;
    const double catchUp = static_cast<double>(clock_.maximumDeltaTime) + step;
    clock_.accumulator =
        std::min(clock_.accumulator + static_cast<double>(clock_.deltaTime), catchUp);
    while (step > 0.0 && clock_.accumulator + kStepSlack >= step) {
        clock_.accumulator -= step;
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        runList(CallbackList::FixedUpdate, &Component::fixedUpdate);
        persistent_->fixedStep(clock_.fixedDeltaTime);
        active_->fixedStep(clock_.fixedDeltaTime);
        clock_.inFixedStep = false;
        runPendingStarts();
    }

    runPendingStarts();
    runList(CallbackList::Update, &Component::update);
    scheduler_.resumeDue(clock_.time, clock_.unscaledTime);
    runList(CallbackList::LateUpdate, &Component::lateUpdate);

    if (gui_) {
        forEachHook(&FrameHook::beforeGui);
        auto& l = list(CallbackList::Gui);
        const std::size_t n = l.size();
        for (std::size_t k = 0; k < n; ++k) {
            Component* c = l[k];
            if (c && c->started_ && c->enabled_ && c->go_->activeInHierarchy_) c->onGui(*gui_);
        }
    }
    endOfFrame();
    inFrame_ = false;
}

void Engine::runFrames(int count, double realSeconds) {
    for (int i = 0; i < count; ++i)
        runFrame(realSeconds);
}

void Engine::runFor(double seconds, double frameSeconds) {
    if (!(frameSeconds > 0.0)) return;
    const long frames = std::lround(seconds / frameSeconds);
    for (long i = 0; i < frames; ++i)
        runFrame(frameSeconds);
}

void Engine::endOfFrame() {
    if (!delayedDestroy_.empty()) {
        const double now = clock_.time + 1e-6;
        static ScratchLists<Delayed> scratch;
        auto lease = scratch.lease();
        std::vector<Delayed>& due = lease.list();
        // In place, so a frame with nothing due takes nothing from the heap.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < delayedDestroy_.size(); ++i) {
            Delayed& d = delayedDestroy_[i];
            if (!d.object) continue;
            if (d.due <= now)
                due.push_back(std::move(d));
            else if (kept++ != i)
                delayedDestroy_[kept - 1] = std::move(d);
        }
        delayedDestroy_.resize(kept);
        for (auto& d : due)
            if (GameObject* go = d.object.get()) destroyNow(*go);
    }
    while (!pendingComponentDestroy_.empty() || !pendingDestroy_.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(pendingComponentDestroy_);
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(*c);
        std::vector<Ref<GameObject>> objs;
        objs.swap(pendingDestroy_);
        for (auto& r : objs)
            if (GameObject* go = r.get()) destroyNow(*go);
    }
    active_->compact();
    persistent_->compact();
    compactLists();
    forEachHook(&FrameHook::endFrame);
    if (hasPendingLoad_) openNow(pendingLoad_);
}

// ---- objects --------------------------------------------------------------------

GameObject& Engine::instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : targetScene();
    const std::size_t first = scene.objects_.size();
    ++buildDepth_;
    GameObject& root = scene.createObject(t.name + "(Clone)", parent);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    if (t.build) t.build(root);
    --buildDepth_;
    if (scene.isLive() && buildDepth_ == 0) {
        std::vector<GameObject*> made;
        for (std::size_t i = first; i < scene.objects_.size(); ++i)
            if (scene.objects_[i]) made.push_back(scene.objects_[i].get());
        goLive(made);
    }
    return root;
}

void Engine::destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    if (delay > 0.0f) {
        delayedDestroy_.push_back({clock_.time + delay, Ref<GameObject>(object)});
        return;
    }
    object.destroyRequested_ = true;
    pendingDestroy_.emplace_back(object);
}

void Engine::destroy(Component& component) {
    if (component.destroyed_) return;
    pendingComponentDestroy_.emplace_back(component);
}

void Engine::destroyImmediate(GameObject& object) {
    destroyNow(object);
}

void Engine::destroyNow(GameObject& root) {
    if (root.destroyed_) return;
    std::vector<GameObject*> tree; // pre-order
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->destroyed_) continue;
        g->destroyed_ = true;
        g->destroyRequested_ = true;
        tree.push_back(g);
        const auto& ch = g->transform().children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* g : tree)
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enableDelivered_) {
                c->enableDelivered_ = false;
                c->onDisable();
            }
        }
    for (GameObject* g : tree)
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_ && !c->destroyed_) c->onDestroy();
        }
    for (GameObject* g : tree) {
        for (auto& c : g->components_) {
            c->destroyed_ = true;
            scheduler_.forget(*c);
            unregisterComponent(*c);
        }
        ++g->componentsStamp_;
    }
    // Children before parents, so every transform unhooks from a live parent.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        g->scene_->release(*g).reset();
    }
}

void Engine::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.enableDelivered_) {
        c.enableDelivered_ = false;
        c.onDisable();
    }
    if (c.awoken_) c.onDestroy();
    c.destroyed_ = true;
    scheduler_.forget(c);
    unregisterComponent(c);
    ++c.go_->componentsStamp_;
    auto& comps = c.go_->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(),
                               [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
                comps.end());
}

// ---- lookups --------------------------------------------------------------------

bool Engine::findable(const GameObject* o) {
    return !o->destroyed_ && o->activeInHierarchy_;
}

// A scene's tag index keeps no order; lookups answer in creation order.
bool Engine::createdBefore(const GameObject* a, const GameObject* b) {
    return a->sceneIndex_ < b->sceneIndex_;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        GameObject* first = nullptr;
        for (GameObject* o : s->objectsWithTag(tag))
            if (findable(o) && (!first || createdBefore(o, first))) first = o;
        if (first) return first;
    }
    return nullptr;
}

std::vector<GameObject*> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        const auto sceneFirst = static_cast<std::ptrdiff_t>(out.size());
        for (GameObject* o : s->objectsWithTag(tag))
            if (findable(o)) out.push_back(o);
        std::sort(out.begin() + sceneFirst, out.end(), createdBefore);
    }
    return out;
}

GameObject* Engine::find(std::string_view name) const {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (const auto& o : s->objects_)
            if (o && findable(o.get()) && o->name_ == name) return o.get();
    return nullptr;
}

// ---- free functions -------------------------------------------------------------

GameObject& createObject(std::string name, Transform* parent) {
    Engine& e = Engine::current();
    Scene& scene = parent ? parent->gameObject().scene() : e.targetScene();
    return scene.createObject(std::move(name), parent);
}
GameObject& instantiate(const ObjectTemplate& t) {
    return Engine::current().instantiate(t, Vec3(0.0f), t.rotation, nullptr);
}
GameObject& instantiate(const ObjectTemplate& t, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    return Engine::current().instantiate(t, position, rotation, parent);
}
void destroy(GameObject& object, float delay) {
    Engine::current().destroy(object, delay);
}
void destroy(Component& component) {
    Engine::current().destroy(component);
}
void destroyImmediate(GameObject& object) {
    Engine::current().destroyImmediate(object);
}
void dontDestroyOnLoad(GameObject& object) {
    Engine::current().dontDestroyOnLoad(object);
}
void loadScene(std::string_view name) {
    Engine::current().loadScene(name);
}
const std::string& activeSceneName() {
    return Engine::current().activeScene().name();
}
GameObject* findWithTag(std::string_view tag) {
    return Engine::current().findWithTag(tag);
}
std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) {
    return Engine::current().findGameObjectsWithTag(tag);
}
GameObject* findObject(std::string_view name) {
    return Engine::current().find(name);
}
void sendMessage(GameObject& object, std::string_view message) {
    object.sendMessage(message);
}

// ---- Time -----------------------------------------------------------------------

float Time::deltaTime() {
    const Clock& c = Engine::current().clock();
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::current().clock().unscaledDeltaTime;
}
float Time::time() {
    return static_cast<float>(Engine::current().clock().time);
}
double Time::timeAsDouble() {
    return Engine::current().clock().time;
}
float Time::unscaledTime() {
    return static_cast<float>(Engine::current().clock().unscaledTime);
}
float Time::fixedDeltaTime() {
    return Engine::current().clock().fixedDeltaTime;
}
float Time::timeScale() {
    return Engine::current().clock().timeScale;
}
void Time::setTimeScale(float scale) {
    Engine::current().clock().timeScale = (scale >= 0.0f && std::isfinite(scale)) ? scale : 0.0f;
}
std::int64_t Time::frameCount() {
    return Engine::current().clock().frameCount;
}

} // namespace engine
