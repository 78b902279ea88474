/*
 * Scene switching, persistent objects and tag lookup are checked here against a live engine. The
 * fixture registers three scenes whose builders add a root with a Probe and a Requester; a test
 * opens one, asks for a load, runs a frame and then compares the active scene, the references it
 * kept and the shared journal. Free functions such as createObject and findObject take no engine
 * and act on the fixture's. A load asked for through loadScene is carried out by runFrame, whereas
 * openScene switches before it returns.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "probe.h"

using namespace engine;
using test::Journal;
using test::Probe;

namespace {
constexpr double kFrame = 1.0 / 60.0;

// Issues its queued loads from inside update, so the requests arrive in the middle of a frame.
class Requester : public Component {
  public:
    std::vector<std::string> requests;
    bool stepAfterRequestRan = false;
    void update() override {
        if (requests.empty()) return;
        for (auto& r : requests)
            loadScene(r);
        // Touches this component after loadScene has returned, which relies on the load not
        // destroying the old scene on the spot.
        requests.clear();
        stepAfterRequestRan = true;
    }
};

struct SceneTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<Journal> j = std::make_shared<Journal>();
    void SetUp() override {
        for (const char* name : {"MainMenu", "Savana", "Jungle"})
            engine.registerScene(name, [this, name](Scene& s) {
                // The `false` keeps update and late entries out of the journal, so exact
                // comparisons see lifecycle events alone.
                s.createObject(std::string(name) + "Root").addComponent<Probe>(j, false);
                s.createObject("Requester").addComponent<Requester>();
            });
    }
    // Needs one of the fixture's scenes to be open, as neither lookup is checked for null; the
    // reference dies with that scene.
    Requester& requester() { return *findObject("Requester")->getComponent<Requester>(); }
};
} // namespace

TEST_F(SceneTest, LastLoadRequestOfAFrameWinsAndTakesEffectAfterTheFrame) {
    ASSERT_TRUE(engine.openScene("MainMenu"));
    EXPECT_EQ(activeSceneName(), "MainMenu");
    Ref<Requester> req(requester());
    req->requests = {"Savana", "Jungle"};
    j->clear();
    engine.runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "Jungle");
    EXPECT_FALSE(req) << "old scene's objects are gone";
    // SavanaRoot has no entry, so the overtaken scene was not even woken. The old scene is torn
    // down before the new one wakes.
    EXPECT_EQ(j->events, (std::vector<std::string>{"MainMenuRoot:disable", "MainMenuRoot:destroy",
                                                   "JungleRoot:awake", "JungleRoot:enable",
                                                   "JungleRoot:start"}));
}

TEST_F(SceneTest, UnregisteredSceneIsRefusedWithOneLineAndChangesNothing) {
    engine.openScene("Savana");
    Log::clear();
    requester().requests = {"Jungle", "Nowhere"};
    engine.runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "Jungle") << "a refused request does not cancel a good one";
    // Counted before the openScene call below, so this one line comes from the request made in
    // update.
    EXPECT_EQ(Log::count("Nowhere"), 1u);
    EXPECT_FALSE(engine.openScene("Nowhere"));
    EXPECT_EQ(activeSceneName(), "Jungle");
}

TEST_F(SceneTest, PersistentObjectSurvivesLoadsWhileOthersAreDestroyed) {
    engine.openScene("MainMenu");
    auto& keeper = createObject("Progress");
    auto& kept = keeper.addComponent<Probe>(j, false);
    auto& child = createObject("ProgressChild", &keeper.transform());
    Ref<GameObject> childRef(child);
    dontDestroyOnLoad(child); // moves the whole root
    Ref<Probe> keptRef(kept);
    Ref<GameObject> root(*findObject("MainMenuRoot"));
    engine.loadScene("Savana");
    engine.runFrame(kFrame);
    EXPECT_EQ(activeSceneName(), "Savana");
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    EXPECT_FALSE(root);
    EXPECT_EQ(findObject("Progress"), &keeper);
    // The keeper's Probe shares this journal, so destroying it would show up as
    // "Progress:destroy".
    EXPECT_EQ(j->only("destroy"), (std::vector<std::string>{"MainMenuRoot:destroy"}));
}

TEST_F(SceneTest, LoadDestroysSequencesOfTheOldScene) {
    engine.openScene("MainMenu");
    auto& owner = *findObject("MainMenuRoot")->getComponent<Probe>();
    // The loop has no end of its own, so only the load can bring the running count to 0.
    owner.startSequence([]() -> Sequence {
        for (;;)
            co_await nextFrame();
    }());
    EXPECT_EQ(engine.scheduler().runningCount(), 1u);
    engine.loadScene("Savana");
    engine.runFrame(kFrame);
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(SceneTest, AnObjectMadePersistentWhileTheSceneIsBuiltWakesWithIt) {
    engine.registerScene("Keeper", [this](Scene& s) {
        auto& keeper = s.createObject("Keeper");
        keeper.addComponent<Probe>(j, false);
        dontDestroyOnLoad(keeper);
    });
    engine.openScene("Keeper");
    EXPECT_EQ(j->events,
              (std::vector<std::string>{"Keeper:awake", "Keeper:enable", "Keeper:start"}));
}

// Tag lookups read an index that every change to an object must keep true:
// at each step they answer as a scan of every object would, order included.
TEST_F(SceneTest, TagLookupsStayTrueThroughRetaggingDestructionMovesAndLoads) {
    engine.registerScene("Coins", [](Scene& s) {
        for (const char* name : {"A", "B", "C", "D"})
            if (auto& o = s.createObject(name); name[0] != 'B') o.setTag("Coin");
    });
    ASSERT_TRUE(engine.openScene("Coins"));
    // The slow answer the index is held to: the active scene first, then the persistent one, each
    // in object order, with inactive objects left out.
    const auto scan = [&](std::string_view tag) {
        std::vector<GameObject*> out;
        for (Scene* s : {&engine.activeScene(), &engine.persistentScene()})
            for (GameObject* o : s->objects())
                if (o->activeInHierarchy() && o->compareTag(tag)) out.push_back(o);
        return out;
    };
    // Holds both lookups to the scan for three tags, then returns the Coin names, so that each
    // step is also compared with a list written by hand.
    const auto coins = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const char* tag : {"Coin", "Gem", "Untagged"}) {
            const std::vector<GameObject*> expected = scan(tag);
            EXPECT_EQ(findGameObjectsWithTag(tag), expected) << tag;
            EXPECT_EQ(findWithTag(tag), expected.empty() ? nullptr : expected.front()) << tag;
        }
        std::vector<std::string> names;
        for (GameObject* o : findGameObjectsWithTag("Coin"))
            names.push_back(o->name());
        return names;
    };
    using Names = std::vector<std::string>;
    GameObject& a = *findObject("A");
    GameObject& b = *findObject("B");
    GameObject& c = *findObject("C");
    GameObject& d = *findObject("D");
    d.setActive(false);
    EXPECT_EQ(coins("opened"), (Names{"A", "C"}));
    // B gets the tag last but was created second, so it must appear between A and C: order follows
    // the objects, not the time of tagging.
    b.setTag("Coin");
    EXPECT_EQ(coins("tagged in the middle"), (Names{"A", "B", "C"}));
    a.setTag("Gem");
    d.setActive(true);
    EXPECT_EQ(coins("retagged and shown"), (Names{"B", "C", "D"}));
    // destroy is given a frame to take effect, destroyImmediate none. With A now a Gem, only D is
    // left.
    destroy(c);
    engine.runFrame(kFrame);
    destroyImmediate(b);
    EXPECT_EQ(coins("destroyed"), (Names{"D"}));

    GameObject& kept = createObject("Kept");
    kept.setTag("Gem");
    dontDestroyOnLoad(kept);
    kept.setTag("Coin"); // in the persistent set now
    createObject("Late").setTag("Coin");
    EXPECT_EQ(coins("moved"), (Names{"D", "Late", "Kept"})) << "the active scene's first";

    engine.loadScene("Coins");
    // The builder makes new objects, so B is untagged and A a Coin again. The references a to d
    // are dangling from here on; kept still holds.
    engine.runFrame(kFrame);
    EXPECT_EQ(coins("loaded again"), (Names{"A", "C", "D", "Kept"}));
}
