#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "probe.h"

using namespace engine;
using test::Journal;
using test::Probe;

namespace {
constexpr double kFrame = 1.0 / 60.0;

class Requester : public Component {
  public:
    std::vector<std::string> requests;
    bool stepAfterRequestRan = false;
    void update() override {
        if (requests.empty()) return;
        for (auto& r : requests)
            loadScene(r);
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
                s.createObject(std::string(name) + "Root").addComponent<Probe>(j, false);
                s.createObject("Requester").addComponent<Requester>();
            });
    }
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
    EXPECT_EQ(j->only("destroy"), (std::vector<std::string>{"MainMenuRoot:destroy"}));
}

TEST_F(SceneTest, LoadDestroysSequencesOfTheOldScene) {
    engine.openScene("MainMenu");
    auto& owner = *findObject("MainMenuRoot")->getComponent<Probe>();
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
