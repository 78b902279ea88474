/*
 * Collects input as it arrives and turns it into a steady picture once per frame. Feeding calls
 * only change pending state; sample moves it into the values that the polls return, pointers
 * first, then keys, axes and text. Listeners run after the pointer stage and again at the end, and
 * queued actions run last, so their effects wait for the next sample. One State is shared by all
 * calls. Almost every call goes through attach first, which ties that State to the current engine
 * and clears it when the engine changes.
 */
#include "engine/input/virtual_input.h"
#include "engine/core/recycling_allocator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Who holds a key or a mouse button, what happened to it since the last
// sample, and what this frame reports.
struct KeyRecord {
    // Each source appears at most once. The key is physically down while this list is not empty.
    std::vector<InputSource> holders;
    // These two gather changes between samples; the three below are what the frame reports and
    // change only in commit.
    bool sawDown = false;
    bool sawUp = false;
    bool held = false;
    bool down = false;
    bool up = false;

    // Only the first holder's press and the last holder's release count. If the keyboard and a
    // script both hold Space, letting go of one reports nothing; letting go of the other reports
    // the release.
    void set(InputSource source, bool press) {
        const auto it = std::find(holders.begin(), holders.end(), source);
        if (press) {
            if (it != holders.end()) return;
            if (holders.empty()) sawDown = true;
            holders.push_back(source);
        } else {
            if (it == holders.end()) return;
            holders.erase(it);
            if (holders.empty()) sawUp = true;
        }
    }
    void commit() {
        // sawDown keeps a press that was released again before the sample visible for one frame:
        // that frame has held, down and up all true, and the next has none of them.
        held = !holders.empty() || sawDown;
        down = sawDown;
        up = sawUp;
        sawDown = sawUp = false;
    }
};

// An axis fed by keys, by sources that set a value and, for some, by mouse motion. Unused key
// slots hold None.
struct AxisRecord {
    const char* name;
    VirtualInput::AxisRates rates;
    std::array<KeyCode, 2> positive;
    std::array<KeyCode, 2> negative;
    int mouseComponent; // -1, or 0 / 1 for the pointer's x / y motion
    // Non-zero values only, one per source; setAxis removes an entry that goes back to zero.
    std::vector<std::pair<InputSource, float>> sources;
    float raw = 0.0f;
    // The raw value of the sample before, kept so that getButtonDown and getButtonUp can see a
    // change.
    float previousRaw = 0.0f;
    float value = 0.0f;
};

// Horizontal and vertical ease in and out over a third of a second; the jump
// axis is instant, so a tap is never lost and a release is felt at once; the
// mouse axes are per-frame motion and must not lag.
constexpr VirtualInput::AxisRates kStick{3.0f, 3.0f, true, true};
constexpr VirtualInput::AxisRates kInstant{1000.0f, 1000.0f, true, true};
constexpr VirtualInput::AxisRates kMotion{0.0f, 0.0f, false, false};

std::array<AxisRecord, 5> defaultAxes() {
    return {{
        {"Horizontal",
         kStick,
         {KeyCode::D, KeyCode::RightArrow},
         {KeyCode::A, KeyCode::LeftArrow},
         -1,
         {}},
        {"Vertical",
         kStick,
         {KeyCode::W, KeyCode::UpArrow},
         {KeyCode::S, KeyCode::DownArrow},
         -1,
         {}},
        {"Jump", kInstant, {KeyCode::Space, KeyCode::None}, {KeyCode::None, KeyCode::None}, -1, {}},
        {"Mouse X", kMotion, {KeyCode::None, KeyCode::None}, {KeyCode::None, KeyCode::None}, 0, {}},
        {"Mouse Y", kMotion, {KeyCode::None, KeyCode::None}, {KeyCode::None, KeyCode::None}, 1, {}},
    }};
}

// A finger's state between samples. It can gather several pending steps, which sampleTouches
// reports one per frame.
struct TouchRecord {
    int fingerId;
    Vec2 position;
    // The position at the last report of a start or a move; deltas are measured from here.
    Vec2 reported;
    bool beganPending = true;
    bool endPending = false;
    bool cancelPending = false;
};

struct State {
    // Indexed directly by key code, which is why validKey must accept a code before it is used.
    std::array<KeyRecord, kKeyCodeLimit> keys{};
    std::array<KeyRecord, VirtualInput::kMouseButtons> mouse{};
    std::array<AxisRecord, 5> axes = defaultAxes();
    Vec2 mousePosition{0.0f};
    // What mousePosition returns. It follows mousePosition only in sample, so the pointer stands
    // still for the length of a frame.
    Vec2 sampledMousePosition{0.0f};
    Vec2 pendingMouseDelta{0.0f};
    Vec2 mouseDelta{0.0f};
    bool mousePresent = false;
    // Records are the live bookkeeping; `touches` is the list for this frame, rebuilt by each
    // sample.
    std::vector<TouchRecord> touchRecords;
    std::vector<Touch> touches;
    std::string pendingText;
    std::string text;
    bool anyKey = false;
    bool anyKeyDown = false;
    CursorLockMode lock = CursorLockMode::None;
    bool cursorVisible = true;
    // Keys of the messages already logged, so a bad name polled every frame is reported once.
    std::set<std::string, std::less<>> reported;
    std::vector<std::function<void()>> afterSample;
    std::uint32_t nextSource = 16;
};

State& state() {
    static State s;
    return s;
}

// A listener belongs to the engine that was current when it was added, and sample calls it only
// while that engine is current.
struct Listener {
    InputStageListener* listener;
    Engine* engine;
};
std::vector<Listener>& listeners() {
    static std::vector<Listener> l;
    return l;
}

// Lives in the persistent scene of one engine, so it goes away with that
// engine; it samples the input at the start of each of its frames.
class InputLink final : public SceneSystem, public FrameHook {
  public:
    explicit InputLink(Scene&) : engine_(&Engine::current()) { engine_->addHook(this); }
    ~InputLink() override {
        // Unhooks first, so no frame can call a link that is going away, and then lets engineGone
        // drop the shared state.
        engine_->removeHook(this);
        VirtualInput::engineGone(this);
    }
    void beginFrame() override { VirtualInput::sample(engine_->clock().unscaledDeltaTime); }
    Engine* engine() const { return engine_; }

  private:
    Engine* engine_;
};

// The link in use and its engine. Both are set and cleared together; attach compares them to skip
// work on most calls.
InputLink* g_link = nullptr;
Engine* g_linkEngine = nullptr;

// Starts from a fresh State, which also forgets held keys, queued actions and logged messages.
// Listeners are stored outside it and stay registered.
void clearState() {
    State& s = state();
    s = State{};
}

void reportOnce(std::string key, std::string_view what) {
    auto& reported = state().reported;
    if (reported.find(key) != reported.end()) return;
    reported.insert(std::move(key));
    Log::line("input: ", what);
}

// Code 0, which is None, is refused silently because it stands for no key; other codes out of
// range are logged once.
bool validKey(KeyCode key) {
    const int code = static_cast<int>(key);
    if (code > 0 && code < kKeyCodeLimit) return true;
    if (code != 0)
        reportOnce("key:" + std::to_string(code), "no key with code " + std::to_string(code));
    return false;
}

// attach comes first because it may replace the contents of the state. The pointer leads into
// static storage, so callers need only check it for null.
KeyRecord* keyRecord(KeyCode key) {
    VirtualInput::attach();
    return validKey(key) ? &state().keys[static_cast<std::size_t>(key)] : nullptr;
}

KeyRecord* mouseRecord(int button) {
    VirtualInput::attach();
    if (button >= 0 && button < VirtualInput::kMouseButtons)
        return &state().mouse[static_cast<std::size_t>(button)];
    reportOnce("mouse:" + std::to_string(button),
               "no mouse button " + std::to_string(button) + " (0 to 4)");
    return nullptr;
}

AxisRecord* axisRecord(std::string_view name) {
    VirtualInput::attach();
    for (auto& a : state().axes)
        if (name == a.name) return &a;
    reportOnce("axis:" + std::string(name), "unknown axis \"" + std::string(name) + "\"");
    return nullptr;
}

float moveTowards(float current, float target, float maxDelta) {
    // The small slack keeps sums of float frame times from needing an extra
    // frame to land exactly on the target.
    if (std::fabs(target - current) <= maxDelta + 1e-5f) return target;
    // Too far to arrive in this step, so it goes exactly maxDelta in the target's direction.
    return current + (target > current ? maxDelta : -maxDelta);
}

// With input the value climbs at `sensitivity` per second, without it falls back at `gravity`. At
// 3 per second and frames of 0.1 s a full press reads 0.3, 0.6, 0.9 and then 1.
void smooth(AxisRecord& a, float dt) {
    if (!a.rates.smoothed) {
        a.value = a.raw;
        return;
    }
    if (a.raw != 0.0f) {
        // A reversal starts again from zero: at 0.5 with raw now -1, the value drops to 0 and one
        // 0.1 s step at rate 3 gives -0.3, where it would otherwise still be 0.2.
        if (a.rates.snap && a.value != 0.0f && (a.value > 0.0f) != (a.raw > 0.0f)) a.value = 0.0f;
        a.value = moveTowards(a.value, a.raw, a.rates.sensitivity * dt);
    } else {
        a.value = moveTowards(a.value, 0.0f, a.rates.gravity * dt);
    }
}

// Finds the touch that is still down for this finger. Ended and cancelled records stay until
// reported, so one finger id can have several records but only a live one may be changed.
TouchRecord* liveTouch(int fingerId) {
    auto& records = state().touchRecords;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->fingerId == fingerId && !it->endPending && !it->cancelPending) return &*it;
    return nullptr;
}

// Reports one phase per finger and rebuilds the record list. A tap that began and ended between
// two samples is reported as Began now and Ended in the next frame.
void sampleTouches() {
    State& s = state();
    s.touches.clear();
    std::vector<int> seen;
    std::vector<TouchRecord> keep;
    keep.reserve(s.touchRecords.size());
    for (auto& r : s.touchRecords) {
        // A finger that lifted and came down again between two frames: the
        // new touch waits until the old one has been reported.
        if (std::find(seen.begin(), seen.end(), r.fingerId) != seen.end()) {
            keep.push_back(r);
            continue;
        }
        // Marked as soon as the finger has its report, so a later record with the same id falls
        // into the branch above.
        seen.push_back(r.fingerId);
        Touch t;
        t.fingerId = r.fingerId;
        t.position = r.position;
        bool done = false;
        // The start must be tested first: a record can have its end pending as well, and a touch
        // is not allowed to end before it has been seen to begin.
        if (r.beganPending) {
            t.phase = TouchPhase::Began;
            r.beganPending = false;
            r.reported = r.position;
        } else if (r.cancelPending) {
            // Cancelling wins over ending when both are pending.
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = r.position - r.reported;
            done = true;
        } else if (r.endPending) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = r.position - r.reported;
            done = true;
        } else if (r.position != r.reported) {
            t.phase = TouchPhase::Moved;
            t.deltaPosition = r.position - r.reported;
            r.reported = r.position;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        s.touches.push_back(t);
        // Ended and cancelled touches are in this frame's list but not kept, so they vanish in the
        // next.
        if (!done) keep.push_back(r);
    }
    s.touchRecords.swap(keep);
}

} // namespace

// ---- engine link ----------------------------------------------------------------

void VirtualInput::attach() {
    Engine* engine = Engine::currentOrNull();
    // The common case ends here: no engine to link to, or the link is already in place.
    if (!engine || (g_link && g_linkEngine == engine)) return;
    // Switching from another live engine: its input is not this one's.
    if (g_link) clearState();
    Scene& persistent = engine->persistentScene();
    // An engine that was attached earlier still has its link in the persistent scene; using it
    // again avoids a second hook and a second sample per frame.
    InputLink* link = persistent.findSystem<InputLink>();
    if (!link) link = &persistent.system<InputLink>();
    g_link = link;
    g_linkEngine = engine;
}

void VirtualInput::engineGone(const void* link) {
    // The link of an engine that is no longer the attached one must not wipe the state its
    // successor is using.
    if (link != g_link) return;
    g_link = nullptr;
    g_linkEngine = nullptr;
    clearState();
}

void VirtualInput::reset() {
    clearState();
}

void VirtualInput::addListener(InputStageListener& listener) {
    // Adding twice leaves one entry, moved to the end of the order and tied to the engine that is
    // current now.
    removeListener(listener);
    listeners().push_back({&listener, Engine::currentOrNull()});
}

void VirtualInput::removeListener(InputStageListener& listener) {
    auto& l = listeners();
    l.erase(std::remove_if(l.begin(), l.end(),
                           [&](const Listener& x) { return x.listener == &listener; }),
            l.end());
}

// ---- sampling ---------------------------------------------------------------------

void VirtualInput::sample(float unscaledDeltaTime) {
    State& s = state();
    Engine* engine = Engine::currentOrNull();
    // A negative, infinite or NaN time counts as 0, so it cannot spoil the smoothed axis values.
    const float dt = std::isfinite(unscaledDeltaTime) ? std::max(unscaledDeltaTime, 0.0f) : 0.0f;
    auto notify = [&](void (InputStageListener::*stage)()) {
        // Copied: a listener may add or remove listeners. The copy's storage
        // is recycled, so sampling takes nothing from the heap.
        const FrameList<Listener> now(listeners().begin(), listeners().end());
        for (const Listener& l : now) {
            if (l.engine != engine) continue;
            // Looked up again for each call, because a listener called earlier in this loop may
            // have removed this one, and its pointer may no longer be valid.
            const auto& live = listeners();
            const bool still = std::any_of(live.begin(), live.end(), [&](const Listener& x) {
                return x.listener == l.listener;
            });
            if (still) (l.listener->*stage)();
        }
    };

    // Pointers first, so that on-screen controls pressed in this frame hold
    // their keys and axes in this same frame.
    for (auto& m : s.mouse)
        m.commit();
    s.mouseDelta = s.pendingMouseDelta;
    // Motion is emptied once taken, so each movement counts in a single frame.
    s.pendingMouseDelta = Vec2(0.0f);
    s.sampledMousePosition = s.mousePosition;
    sampleTouches();
    notify(&InputStageListener::pointersSampled);

    s.anyKey = false;
    s.anyKeyDown = false;
    // Must follow the pointer listeners, whose key presses are committed here. Only keys count for
    // anyKey and anyKeyDown, not mouse buttons.
    for (auto& k : s.keys) {
        k.commit();
        s.anyKey = s.anyKey || k.held;
        s.anyKeyDown = s.anyKeyDown || k.down;
    }
    auto held = [&](KeyCode key) {
        return key != KeyCode::None && s.keys[static_cast<std::size_t>(key)].held;
    };
    for (auto& a : s.axes) {
        float raw = 0.0f;
        // The strongest input wins and nothing is added up: a key giving 1 beats a source at -0.5.
        // Opposite keys cancel to 0, which lets a source at 0.4 through. On equal strength the
        // first offered stays.
        auto offer = [&raw](float v) {
            if (std::fabs(v) > std::fabs(raw)) raw = v;
        };
        const bool plus = held(a.positive[0]) || held(a.positive[1]);
        const bool minus = held(a.negative[0]) || held(a.negative[1]);
        offer((plus ? 1.0f : 0.0f) - (minus ? 1.0f : 0.0f));
        for (const auto& [source, v] : a.sources)
            offer(v);
        if (a.mouseComponent >= 0) offer(s.mouseDelta[a.mouseComponent] * kMouseAxisPerPixel);
        // Saved before raw is overwritten; the other way round no button change would ever show.
        a.previousRaw = a.raw;
        a.raw = raw;
        smooth(a, dt);
    }
    // Text typed since the last sample becomes this frame's text, and last frame's is cleared
    // away.
    s.text.swap(s.pendingText);
    s.pendingText.clear();
    notify(&InputStageListener::inputSampled);

    std::vector<std::function<void()>> later;
    // Taken out of the state before running, so an action that queues another leaves this list
    // intact and the new one waits for the next sample. For pressKey this means down in one frame,
    // release queued here, up in the next.
    later.swap(s.afterSample);
    for (auto& fn : later)
        fn();
}

void VirtualInput::afterNextSample(std::function<void()> action) {
    attach();
    // An empty function is ignored, since calling one in sample would throw.
    if (action) state().afterSample.push_back(std::move(action));
}

// ---- polls ------------------------------------------------------------------------

float VirtualInput::getAxis(std::string_view name) {
    const AxisRecord* a = axisRecord(name);
    return a ? a->value : 0.0f;
}

// Skips the smoothing: the value the inputs gave at the last sample, or 0 for an unknown axis.
float VirtualInput::getAxisRaw(std::string_view name) {
    const AxisRecord* a = axisRecord(name);
    return a ? a->raw : 0.0f;
}

bool VirtualInput::getButton(std::string_view name) {
    const AxisRecord* a = axisRecord(name);
    return a && a->raw != 0.0f;
}

// Any axis works as a button: non-zero is pressed. A swing straight from 1 to -1 is no new press,
// since raw was not 0 before.
bool VirtualInput::getButtonDown(std::string_view name) {
    const AxisRecord* a = axisRecord(name);
    return a && a->raw != 0.0f && a->previousRaw == 0.0f;
}

bool VirtualInput::getButtonUp(std::string_view name) {
    const AxisRecord* a = axisRecord(name);
    return a && a->raw == 0.0f && a->previousRaw != 0.0f;
}

bool VirtualInput::getKey(KeyCode key) {
    const KeyRecord* k = keyRecord(key);
    return k && k->held;
}

bool VirtualInput::getKeyDown(KeyCode key) {
    const KeyRecord* k = keyRecord(key);
    return k && k->down;
}

bool VirtualInput::getKeyUp(KeyCode key) {
    const KeyRecord* k = keyRecord(key);
    return k && k->up;
}

bool VirtualInput::anyKey() {
    attach();
    return state().anyKey;
}

bool VirtualInput::anyKeyDown() {
    attach();
    return state().anyKeyDown;
}

bool VirtualInput::getMouseButton(int button) {
    const KeyRecord* m = mouseRecord(button);
    return m && m->held;
}

bool VirtualInput::getMouseButtonDown(int button) {
    const KeyRecord* m = mouseRecord(button);
    return m && m->down;
}

bool VirtualInput::getMouseButtonUp(int button) {
    const KeyRecord* m = mouseRecord(button);
    return m && m->up;
}

Vec2 VirtualInput::mousePosition() {
    attach();
    return state().sampledMousePosition;
}

Vec2 VirtualInput::mouseDelta() {
    attach();
    return state().mouseDelta;
}

bool VirtualInput::mousePresent() {
    attach();
    return state().mousePresent;
}

int VirtualInput::touchCount() {
    attach();
    return static_cast<int>(state().touches.size());
}

Touch VirtualInput::getTouch(int index) {
    attach();
    const auto& touches = state().touches;
    // An index outside the frame's list gives a default Touch and one log message instead of a bad
    // read.
    if (index >= 0 && index < static_cast<int>(touches.size()))
        return touches[static_cast<std::size_t>(index)];
    reportOnce("touch:" + std::to_string(index),
               "no touch " + std::to_string(index) + " (ask touchCount() first)");
    return Touch{};
}

// The reference points at the shared text, whose contents change at the next sample; copy it to
// keep it longer.
const std::string& VirtualInput::inputString() {
    attach();
    return state().text;
}

CursorLockMode VirtualInput::cursorLockState() {
    attach();
    return state().lock;
}

void VirtualInput::setCursorLockState(CursorLockMode mode) {
    attach();
    state().lock = mode;
}

bool VirtualInput::cursorVisible() {
    attach();
    return state().cursorVisible;
}

void VirtualInput::setCursorVisible(bool visible) {
    attach();
    state().cursorVisible = visible;
}

VirtualInput::AxisRates VirtualInput::rates(std::string_view axis) {
    const AxisRecord* a = axisRecord(axis);
    return a ? a->rates : AxisRates{0.0f, 0.0f, false, false};
}

// ---- feeding ----------------------------------------------------------------------

void VirtualInput::setKey(KeyCode key, bool down, InputSource source) {
    if (KeyRecord* k = keyRecord(key)) k->set(source, down);
}

// For a key nobody holds, this sets both pending changes without leaving a holder. If another
// source is holding the key, the tap changes nothing.
void VirtualInput::tapKey(KeyCode key, InputSource source) {
    if (KeyRecord* k = keyRecord(key)) {
        k->set(source, true);
        k->set(source, false);
    }
}

void VirtualInput::setAxis(std::string_view axis, float value, InputSource source) {
    AxisRecord* a = axisRecord(axis);
    if (!a) return;
    // NaN and infinity become 0, which releases the axis for this source; finite values are
    // clamped, so 1.7 counts as 1.
    if (!std::isfinite(value)) value = 0.0f;
    value = std::clamp(value, -1.0f, 1.0f);
    auto it = std::find_if(a->sources.begin(), a->sources.end(),
                           [&](const auto& p) { return p.first == source; });
    if (value == 0.0f) {
        if (it != a->sources.end()) a->sources.erase(it);
    } else if (it != a->sources.end()) {
        it->second = value;
    } else {
        a->sources.emplace_back(source, value);
    }
}

void VirtualInput::setMouseButton(int button, bool down) {
    // All callers share one holder for mouse buttons, so a single release lets go whoever pressed,
    // and release(source) does not reach them.
    if (KeyRecord* m = mouseRecord(button)) m->set(InputSource::Keyboard, down);
}

void VirtualInput::setMousePosition(Vec2 screenPoint) {
    attach();
    State& s = state();
    if (!std::isfinite(screenPoint.x) || !std::isfinite(screenPoint.y)) return;
    // The first known position gives no motion; otherwise the pointer would seem to jump there
    // from the origin.
    if (s.mousePresent) s.pendingMouseDelta += screenPoint - s.mousePosition;
    s.mousePosition = screenPoint;
    s.mousePresent = true;
}

// Adds motion without changing the position, so the mouse axes move while mousePosition stays.
void VirtualInput::moveMouse(Vec2 delta) {
    attach();
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) state().pendingMouseDelta += delta;
}

void VirtualInput::touchBegan(int fingerId, Vec2 position) {
    attach();
    if (TouchRecord* r = liveTouch(fingerId)) {
        // A begin without an end for the same finger: the finger never left.
        r->position = position;
        return;
    }
    state().touchRecords.push_back(TouchRecord{fingerId, position, position});
}

void VirtualInput::touchMoved(int fingerId, Vec2 position) {
    attach();
    // Moves for a finger that is not down are ignored. Several moves between samples leave only
    // the last position.
    if (TouchRecord* r = liveTouch(fingerId)) r->position = position;
}

void VirtualInput::touchEnded(int fingerId, Vec2 position) {
    attach();
    if (TouchRecord* r = liveTouch(fingerId)) {
        r->position = position;
        // Only marks the record; sampleTouches still has to report the end before it is removed.
        r->endPending = true;
    }
}

void VirtualInput::touchCanceled(int fingerId) {
    attach();
    if (TouchRecord* r = liveTouch(fingerId)) r->cancelPending = true;
}

void VirtualInput::typeText(std::string_view utf8) {
    attach();
    state().pendingText.append(utf8);
}

// Clears one source from keys and axes only. Keys held by others stay down; the rest report their
// release at the next sample.
void VirtualInput::release(InputSource source) {
    attach();
    State& s = state();
    for (auto& k : s.keys)
        k.set(source, false);
    for (auto& a : s.axes)
        a.sources.erase(std::remove_if(a.sources.begin(), a.sources.end(),
                                       [&](const auto& p) { return p.first == source; }),
                        a.sources.end());
}

void VirtualInput::releaseAll() {
    attach();
    State& s = state();
    auto drop = [](KeyRecord& k) {
        // A copy, because set erases from the holders while the loop walks over them.
        const std::vector<InputSource> holders = k.holders;
        for (InputSource h : holders)
            k.set(h, false);
    };
    for (auto& k : s.keys)
        drop(k);
    for (auto& m : s.mouse)
        drop(m);
    for (auto& a : s.axes)
        a.sources.clear();
    // Records stay in the list, so each touch still gets its Canceled report, after Began if that
    // is still due.
    for (auto& t : s.touchRecords)
        t.cancelPending = true;
}

InputSource VirtualInput::newSource() {
    // attach may reset the counter, so it has to run before a number is taken.
    attach();
    return static_cast<InputSource>(state().nextSource++);
}

} // namespace engine
