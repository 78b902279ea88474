// The music box: the menu tune in the menus and the race tune in the races,
// at the music's own volume from the preference store, muted with every
// other sound by the main menu's sound button; nothing is rendered headless.

#include "menu_fixture.h"

#include <optional>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "game/content/music.h"
#include "game/frontend/music_box.h"

using namespace engine;

namespace {

struct MusicBoxTest : test::MenuFixture {
    std::unique_ptr<HeadlessMixer> mixer;
    void SetUp() override {
        MenuFixture::SetUp();
        mixer = std::make_unique<HeadlessMixer>();
    }
    void TearDown() override {
        mixer.reset();
        MenuFixture::TearDown();
    }
    // The music's voice this frame (a copy: the list is made afresh each time).
    std::optional<VoiceInfo> music() const {
        for (const VoiceInfo& v : mixer->voices())
            if (v.clip && (v.clip->name() == "menu" || v.clip->name() == "race")) return v;
        return std::nullopt;
    }
    static std::shared_ptr<const AudioClip> tone(const char* name) {
        return AudioClip::create(name, std::vector<float>(44100, 0.25f));
    }
};

TEST_F(MusicBoxTest, PlaysEachScenesTuneAtItsVolumeAndTheSoundButtonMutesIt) {
    open();
    MusicBox* box = MusicBox::current();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tune(), MusicBox::Tune::Menu);
    frames(3);
    EXPECT_FALSE(box->clip(MusicBox::Tune::Menu)) << "headless: nothing rendered";
    EXPECT_EQ(Log::count("music:"), 0u) << "and nothing to say about it";

    box->provide(MusicBox::Tune::Menu, tone("menu"));
    box->provide(MusicBox::Tune::Race, tone("race"));
    frames(1);
    ASSERT_TRUE(music());
    EXPECT_EQ(music()->clip->name(), "menu");
    EXPECT_TRUE(music()->loop);
    EXPECT_FLOAT_EQ(music()->volume, MusicBox::kDefaultVolume);

    MusicBox::setVolume(0.3f);
    EXPECT_FLOAT_EQ(Prefs::getFloat(prefs::settingsMusicVolume), 0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(music()->volume, 0.3f);
    MusicBox::setVolume(7.0f);
    EXPECT_FLOAT_EQ(MusicBox::volume(), 1.0f);
    Prefs::setFloat(prefs::settingsMusicVolume, 0.5f); // as a stored setting reads back
    frames(1);
    EXPECT_FLOAT_EQ(music()->gain, 0.5f);

    press("SoundBtn");
    frames(1);
    ASSERT_TRUE(music()) << "muted, the tune plays on unheard";
    EXPECT_FLOAT_EQ(music()->gain, 0.0f);
    press("SoundBtn");
    frames(1);
    EXPECT_FLOAT_EQ(music()->gain, 0.5f);

    // A race brings its own tune; the box outlives the scene load.
    engine->openScene("Savana");
    frames(2);
    EXPECT_EQ(MusicBox::current(), box);
    EXPECT_EQ(box->tune(), MusicBox::Tune::Race);
    ASSERT_TRUE(music());
    EXPECT_EQ(music()->clip->name(), "race");
}

TEST(MusicTunes, LoopWholeBarsAndStayInRange) {
    for (const Song& s : {content::menuTune(), content::raceTune()}) {
        EXPECT_EQ(std::fmod(s.lengthBeats(), 4.0), 0.0) << s.name();
        EXPECT_GT(s.notes().size(), 200u) << s.name();
        bool melody = false;
        for (const Note& n : s.notes()) {
            EXPECT_LT(n.beat, s.lengthBeats()) << s.name();
            melody = melody || n.channel == 0;
        }
        EXPECT_TRUE(melody) << s.name();
        // Each loop lasts long enough not to grate and no longer than a race.
        EXPECT_GT(s.length(), 20.0) << s.name();
        EXPECT_LT(s.length(), 60.0) << s.name();
    }
}

} // namespace
