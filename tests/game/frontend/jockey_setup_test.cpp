/*
 * Drives the rider outfit screen through the menu's own buttons and follows a choice from the
 * screen to the stored settings and on to the race. Picking an outfit changes the texture on the
 * body at once, while the stored index and the done flag are written when the screen is left. That
 * flag then makes the menu skip the screen. Tests that loop over cases call SetUp() and TearDown()
 * themselves, so each case starts from a fresh install.
 */
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/content/front_end_art.h"
#include "game/mount/mount_controller_c.h"
#include "menu_fixture.h"

using namespace engine;
using test::MenuFixture;

namespace {
struct JockeySetupTest : MenuFixture {
    // The setup as a fresh install reaches it: rider, then the jockey first.
    SetUpJockey& reach() {
        open();
        frames(1);
        press("PlayBtn");
        press("Player1Btn");
        // The screen does its first-frame steps here, such as storing the default name and outfit,
        // which the tests read straight after.
        frames(1);
        return jockey();
    }
    static std::shared_ptr<const Texture> worn(SetUpJockey& j) {
        return j.PlayerBody->sharedMaterial()->mainTexture();
    }
};
} // namespace

TEST_F(JockeySetupTest, LeavingRecordsTheOutfitAndMarksTheSetupDone) {
    struct Case {
        std::vector<int> picks;
        int stored;
    };
    // The last valid pick counts, so 2 then 1 stores 1. Indices outside the list are ignored, not
    // clamped: after 1, both 99 and -1 leave 1 in place.
    for (const Case& c : {Case{{}, 0}, Case{{2, 1}, 1}, Case{{3}, 3}, Case{{1, 99, -1}, 1}}) {
        SCOPED_TRACE(c.stored);
        // The framework has already called SetUp() once and calls TearDown() again after the last
        // case, so both must bear being repeated.
        SetUp();
        SetUpJockey& j = reach();
        ASSERT_TRUE(shown(MainMenu::instance->SetJockey));
        EXPECT_EQ(Prefs::getInt(prefs::JockeyTex), 0);
        EXPECT_EQ(Prefs::getString(prefs::JockeyName), "Jockey");
        EXPECT_EQ(j.NameField->text(), "Jockey");
        EXPECT_EQ(worn(j), j.Tex[0]);
        for (int pick : c.picks)
            j.SetTexture(pick);
        EXPECT_EQ(worn(j), j.Tex[static_cast<std::size_t>(c.stored)]);
        press("JockeyHomeBtn");
        EXPECT_EQ(Prefs::getInt(prefs::JockeyTex), c.stored);
        EXPECT_EQ(Prefs::getInt(prefs::JockeySet), 1);
        EXPECT_FALSE(shown(MainMenu::instance->SetJockey));
        EXPECT_TRUE(shown(switcher().MainMenu));
        TearDown();
    }
}

TEST_F(JockeySetupTest, TheOutfitIsTheBodysOwnAndTheSetupRunsOnce) {
    SetUpJockey& j = reach();
    EXPECT_GE(j.Tex.size(), 4u);
    // A second model supplies the common material to compare with; if the pick changed that one,
    // each jockey would change outfit.
    const auto shared = content::jockeyModel(createObject("Another")).body->sharedMaterial();
    j.SetTexture(2);
    EXPECT_NE(j.PlayerBody->sharedMaterial(), shared) << "the body wears its own instance";
    EXPECT_NE(shared->mainTexture(), j.Tex[2]);

    // A typed name reaches the setup but not the store.
    InputField& field = *object("JockeyNameField").getComponent<InputField>();
    field.focus();
    // Six backspaces clear the default name "Jockey", and the newline ends the entry.
    field.type("\b\b\b\b\b\bDusty Rhodes\n");
    press("JockeyHomeBtn");
    EXPECT_EQ(j.name(), "Dusty Rhodes");
    EXPECT_EQ(Prefs::getString(prefs::JockeyName), "Jockey");

    // Shown again, it keeps what it had: its first-frame steps do not repeat.
    MainMenu::instance->SetJockey->setActive(true);
    frames(1);
    EXPECT_EQ(Prefs::getInt(prefs::JockeyTex), 2);
    EXPECT_EQ(worn(j), j.Tex[2]);

    // And the menu no longer sends the player here.
    MainMenu::instance->SetJockey->setActive(false);
    MainMenu::instance->ChooseGame();
    EXPECT_TRUE(shown(MainMenu::instance->chooseGame));
    EXPECT_FALSE(shown(MainMenu::instance->SetJockey));
}

// Each outfit as the player picks it with its button: the ring moves to that
// button alone, its pattern is named, and the player's rider wears it in a
// race. The five differ from each other.
TEST_F(JockeySetupTest, ThePickedOutfitIsMarkedAndWornInTheRace) {
    const auto& outfits = content::jockeyOutfits();
    ASSERT_EQ(outfits.size(), 5u);
    for (std::size_t a = 0; a < outfits.size(); ++a)
        for (std::size_t b = a + 1; b < outfits.size(); ++b)
            EXPECT_NE(outfits[a]->pixels(), outfits[b]->pixels()) << a << " and " << b;
    const char* names[] = {"Stripes", "Hoops", "Checks", "Halves", "Plain"};
    for (int pick = 4; pick >= 0; --pick) {
        SCOPED_TRACE(pick);
        SetUp();
        reach();
        // Buttons are numbered from 1 and outfits from 0, so pick 4 presses Outfit5Btn.
        press(("Outfit" + std::to_string(pick + 1) + "Btn").c_str());
        frames(1);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(
                object(("Outfit" + std::to_string(i + 1) + "BtnMark").c_str()).activeInHierarchy(),
                i == pick);
        EXPECT_EQ(object("OutfitName").getComponent<Text>()->text(), names[pick]);
        press("JockeyHomeBtn");

        ASSERT_TRUE(engine->openScene("Savana"));
        frames(1);
        int riders = 0;
        for (MountControllerC* m : engine->findObjectsOfType<MountControllerC>(true)) {
            // Other mounts are passed over, as only the player's rider wears the pick.
            if (m->gameObject().tag() != "Player") continue;
            Transform* body = m->transform().find("Model")->find("Rider")->find("RiderBody");
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(
                body->gameObject().getComponent<SkinnedMeshRenderer>()->material()->mainTexture(),
                outfits[std::size_t(pick)]);
            ++riders;
        }
        // Without this the loop would pass when the scene held no player mount at all.
        EXPECT_GT(riders, 0);
        TearDown();
    }
}
