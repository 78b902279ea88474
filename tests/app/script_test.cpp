// UI scripts: the parser's errors name the line, and the runner takes one
// step per frame, holds for the given time and stops at the first failure.

#include "app/script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <map>
#include <sstream>

namespace {

// The parser takes its key lookup as a function, and this one knows three names. It is asked about
// `key` steps; the name in `hold Left` passes without being in the list.
bool knownKey(const std::string& k) {
    return k == "Space" || k == "P" || k == "Escape";
}

TEST(ScriptParse, ReadsEveryStep) {
    auto s = app::parseScript("# comment\n\nclick \"Start Button\"\nhold Left 1.5\nkey Space\n"
                              "key P 2\nwait 0.5\nscreenshot a.png\nexpect-scene Savana\n"
                              "expect-text Countdown \"3, 2, 1\"\nexpect-layout\nride\n",
                              "t.txt", knownKey);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.steps.size(), 10u);
    EXPECT_EQ(s.steps[0].name, "Start Button");
    EXPECT_EQ(s.steps[0].line, 3);
    EXPECT_DOUBLE_EQ(s.steps[1].seconds, 1.5);
    // `timed` tells `key Space`, a single press, from `key P 2`, which is held for a given time.
    EXPECT_FALSE(s.steps[2].timed);
    EXPECT_TRUE(s.steps[3].timed);
    EXPECT_EQ(s.steps[7].text, "3, 2, 1");
    EXPECT_EQ(s.steps[9].kind, app::ScriptStep::Kind::Ride);
}

TEST(ScriptParse, BadLinesAreReportedWithFileAndLine) {
    struct Case {
        const char* line;
        const char* mentions;
    };
    // Columns count from 1 in the whole line: in the escape row "click" takes 1 to 5 and the space
    // 6, so the control character is at 7.
    const Case cases[] = {
        {"jump", "unknown step 'jump'"},
        {"click", "click takes one name"},
        {"click a b", "click takes one name"},
        {"hold Left", "hold needs NAME SECONDS"},
        {"hold Left -1", "hold needs NAME SECONDS"},
        {"wait soon", "wait needs SECONDS"},
        {"key Hyper", "unknown key 'Hyper'"},
        {"key P forever", "key SECONDS must be"},
        {"screenshot shot.bmp", "screenshot wants a .png file"},
        {"click \"Start", "unclosed quote"},
        {"expect-text", "expect-text needs NAME TEXT"},
        {"ride now", "ride takes nothing"},
        {"wait 1 2 3", "too many words"},
        {"click \x1b[2JPlay", "control character 0x1B at column 7"},
        {"expect-text Title \x7f", "control character 0x7F at column 19"},
    };
    for (const Case& c : cases) {
        auto s = app::parseScript(std::string("wait 1\n") + c.line + "\n", "t.txt", knownKey);
        EXPECT_FALSE(s.ok()) << c.line;
        // rfind with position 0 can match only at the start, so this checks the prefix of the
        // message.
        EXPECT_EQ(s.error.rfind("t.txt:2: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(c.mentions), std::string::npos) << s.error;
        EXPECT_TRUE(s.steps.empty());
        EXPECT_EQ(s.error.find('\x1b'), std::string::npos) << "the message is safe to print";
    }
    // A NUL, as in a binary file, is refused, not taken as the end of a name.
    auto nul = app::parseScript(std::string("click Pl\0ay\n", 12), "t.txt", knownKey);
    // The length 12 passed to std::string keeps the bytes after the NUL; built from the bare
    // literal, the text would end at "Pl" and the check would never meet the NUL.
    EXPECT_NE(nul.error.find("t.txt:1: control character 0x00 at column 9"), std::string::npos)
        << nul.error;
    EXPECT_NE(app::loadScript("/nonexistent/s.txt", knownKey).error.find("cannot open"),
              std::string::npos);
}

TEST(ScriptParse, GamepadAndFingerSteps) {
    struct Case {
        const char* line;
        app::ScriptStep::Kind kind;
        const char* name;
        double x, y, toX, toY, seconds;
        bool timed;
    };
    using K = app::ScriptStep::Kind;
    // `touch` shares its kind with `tap` and differs by being timed, and `rstick` shares its kind
    // with `stick`. A swipe without a time gets 0.3 seconds and counts as timed.
    const Case cases[] = {
        {"pad a", K::Pad, "a", 0, 0, 0, 0, 0, false},
        {"pad dpdown 0.5", K::Pad, "dpdown", 0, 0, 0, 0, 0.5, true},
        {"pad righttrigger 2", K::Pad, "righttrigger", 0, 0, 0, 0, 2, true},
        {"stick -1 0.25", K::Stick, "", -1, 0.25, 0, 0, 0, false},
        {"rstick 0.5 0 1.5", K::Stick, "", 0.5, 0, 0, 0, 1.5, true},
        {"tap \"Play Button\"", K::Tap, "Play Button", 0, 0, 0, 0, 0, false},
        {"touch LeftBtn 3", K::Tap, "LeftBtn", 0, 0, 0, 0, 3, true},
        {"swipe 0.2 0.5 0.8 0.5", K::Swipe, "", 0.2, 0.5, 0.8, 0.5, 0.3, true},
        {"swipe 0 1 1 0 2", K::Swipe, "", 0, 1, 1, 0, 2, true},
    };
    for (const Case& c : cases) {
        auto s = app::parseScript(std::string(c.line) + "\n", "t.txt", knownKey);
        ASSERT_TRUE(s.ok()) << c.line << ": " << s.error;
        // Fatal, since the next line reads steps[0].
        ASSERT_EQ(s.steps.size(), 1u) << c.line;
        const app::ScriptStep& step = s.steps[0];
        EXPECT_EQ(step.kind, c.kind) << c.line;
        EXPECT_EQ(step.name, c.name) << c.line;
        EXPECT_DOUBLE_EQ(step.x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(step.y, c.y) << c.line;
        EXPECT_DOUBLE_EQ(step.toX, c.toX) << c.line;
        EXPECT_DOUBLE_EQ(step.toY, c.toY) << c.line;
        EXPECT_DOUBLE_EQ(step.seconds, c.seconds) << c.line;
        EXPECT_EQ(step.timed, c.timed) << c.line;
    }
    // The kind is the same for both sticks, so this flag alone tells the runner which one to move.
    EXPECT_TRUE(app::parseScript("rstick 0 1\n", "t.txt", knownKey).steps[0].rightStick);
    EXPECT_FALSE(app::parseScript("stick 0 1\n", "t.txt", knownKey).steps[0].rightStick);

    // Button names are case-sensitive: `pad a` parses and `pad A` does not. Stick axes run from -1
    // to 1 and swipe points from 0 to 1. Times have an upper limit as well, which 4000 seconds
    // exceeds.
    const std::pair<const char*, const char*> bad[] = {
        {"pad", "pad needs BUTTON"},
        {"pad A", "unknown gamepad button 'A'"},
        {"pad guide", "unknown gamepad button 'guide'"},
        {"pad a soon", "pad needs BUTTON [SECONDS"},
        {"pad a 1 2", "pad needs BUTTON [SECONDS"},
        {"pad a -1", "pad needs BUTTON [SECONDS"},
        {"stick 1", "stick needs X Y (-1 to 1)"},
        {"stick 1.5 0", "stick needs X Y (-1 to 1)"},
        {"rstick 0 nan", "rstick needs X Y"},
        {"stick 0 0 4000", "stick needs X Y"},
        {"tap", "tap takes one name"},
        {"tap a b", "tap takes one name"},
        {"tap \"Play", "unclosed quote"},
        {"touch LeftBtn", "touch needs NAME SECONDS"},
        {"touch LeftBtn forever", "touch needs NAME SECONDS"},
        {"swipe 0 0 1", "swipe needs X1 Y1 X2 Y2 (0 to 1)"},
        {"swipe 0 0 1 1.5", "swipe needs X1 Y1 X2 Y2 (0 to 1)"},
        {"swipe -0.1 0 1 1", "swipe needs X1 Y1 X2 Y2"},
        {"swipe 0 0 1 1 0.5 9", "swipe needs X1 Y1 X2 Y2"},
    };
    for (const auto& [line, mentions] : bad) {
        auto s = app::parseScript(std::string("wait 1\n") + line + "\n", "t.txt", knownKey);
        EXPECT_FALSE(s.ok()) << line;
        EXPECT_EQ(s.error.rfind("t.txt:2: ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(mentions), std::string::npos) << s.error;
        EXPECT_TRUE(s.steps.empty()) << line;
    }
}

// Records what the runner asks for, frame by frame.
struct FakeHost : app::ScriptHost {
    // Holds the events of the current frame only, as run() empties it before each call to the
    // runner.
    std::vector<std::string> events;
    std::map<std::string, std::string> texts{{"Countdown", "3"}};
    std::string scene = "Savana";
    // "Ghost" plays the missing object: the call fills in the reason, records no event and returns
    // false, which the runner turns into its failure message.
    bool click(const std::string& o, std::string* why) override {
        if (o == "Ghost") {
            *why = "no active object of that name";
            return false;
        }
        events.push_back("click " + o);
        return true;
    }
    bool setHold(const std::string& o, bool held, std::string*) override {
        events.push_back((held ? "hold " : "release ") + o);
        return true;
    }
    void setKey(const std::string& k, bool held) override {
        events.push_back((held ? "down " : "up ") + k);
    }
    void requestScreenshot(const std::string& f) override { events.push_back("shot " + f); }
    bool padButton(const std::string& b, bool held, std::string*) override {
        events.push_back((held ? "press " : "let go ") + b);
        return true;
    }
    bool padStick(bool right, double x, double y, std::string*) override {
        // A stream prints 0.25 as "0.25", where std::to_string would give "0.250000" and break the
        // expected timelines.
        std::ostringstream e;
        e << (right ? "rstick " : "stick ") << x << " " << y;
        events.push_back(e.str());
        return true;
    }
    std::optional<Point> touchPoint(const std::string& o, std::string* why) override {
        if (o == "Ghost") {
            *why = "no active object of that name";
            return std::nullopt;
        }
        // Every other name lies at this one point, so taps and touches show up as 0.25 0.75 in the
        // timelines, apart from the swipes with their own coordinates.
        return Point{0.25, 0.75};
    }
    void finger(Finger phase, Point p) override {
        std::ostringstream e;
        e << (phase == Finger::Down ? "finger down "
              : phase == Finger::Up ? "finger up "
                                    : "finger to ")
          << p.x << " " << p.y;
        events.push_back(e.str());
    }
    std::string sceneName() override { return scene; }
    // Looks the name up in `texts`, so a test can tell an absent object (no value and a reason)
    // from one whose text differs.
    std::optional<std::string> text(const std::string& o, std::string* why) override {
        auto it = texts.find(o);
        if (it == texts.end()) {
            *why = "no active object of that name";
            return std::nullopt;
        }
        return it->second;
    }
};

// Runs frames of 0.1 s, recording which frame each event happened before.
std::vector<std::string> run(const std::string& text, FakeHost& host, std::string* failure,
                             int maxFrames = 100) {
    // The file name goes to the parser and to the runner, because each builds its own messages
    // with it.
    app::ScriptRunner r(app::parseScript(text, "s.txt", knownKey), "s.txt");
    std::vector<std::string> timeline;
    // The frame limit ends the loop for a script that never finishes.
    for (int f = 0; f < maxFrames && !r.finished(); ++f) {
        host.events.clear();
        bool ok = r.beforeFrame(host, 0.1);
        // Events are copied before the result is checked, so whatever a failing step did still
        // appears in the timeline.
        for (auto& e : host.events)
            timeline.push_back(std::to_string(f) + ": " + e);
        if (!ok) break;
    }
    *failure = r.failure();
    return timeline;
}

TEST(ScriptLoad, OnlyRegularFilesOfBoundedSizeAreRead) {
    const std::string dir = ::testing::TempDir() + "script-load-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string big = dir + "/big.txt", good = dir + "/good.txt";
    // One byte over the limit, and all of it '#', which would read as a comment, so only the size
    // can be the cause of the refusal. The unnamed stream closes at the end of the statement, so
    // the file is complete before it is loaded.
    std::ofstream(big) << std::string(app::kMaxScriptBytes + 1, '#');
    std::ofstream(good) << "wait 1\n";
    // /dev/zero never reaches an end, so a loader that read first and checked the size later would
    // not return.
    const std::pair<std::string, const char*> refused[] = {
        {"/dev/zero", "not a regular file"},
        {dir, "is a directory"},
        {big, "at most"},
    };
    for (const auto& [path, says] : refused) {
        const app::Script s = app::loadScript(path, knownKey);
        EXPECT_FALSE(s.ok()) << path;
        // The message starts with the path and has no line number, as the refusal concerns the
        // file as a whole.
        EXPECT_EQ(s.error.rfind(path + ": ", 0), 0u) << s.error;
        EXPECT_NE(s.error.find(says), std::string::npos) << s.error;
    }
    EXPECT_EQ(app::loadScript(good, knownKey).steps.size(), 1u);
    std::filesystem::remove_all(dir);
}

TEST(ScriptLoad, AByteOrderMarkIsNotPartOfTheFirstLine) {
    const app::Script s =
        app::loadScript(std::string(HOOFBEAT_FIXTURES) + "/scripts/starts_with_bom.txt", knownKey);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.steps.size(), 1u);
    EXPECT_EQ(s.steps[0].kind, app::ScriptStep::Kind::Wait);
    EXPECT_EQ(s.steps[0].line, 2);
}

TEST(ScriptRunner, OneStepPerFrameAndHoldsLastTheirTime) {
    FakeHost host;
    std::string failure;
    // With frames of 0.1 s, the hold starts in frame 1, covers 1 to 3 and lets go in 4. Each key
    // press takes two frames, down then up, so two presses in a row stay separate. The wait uses
    // frames 9 and 10, and the screenshot comes in 11. The two expect steps leave no event.
    auto t = run("click Start\nhold Left 0.3\nkey Space\nkey Space\nwait 0.2\nscreenshot a.png\n"
                 "expect-scene Savana\nexpect-text Countdown 3\n",
                 host, &failure);
    EXPECT_EQ(failure, "");
    const std::vector<std::string> want = {
        "0: click Start", "1: hold Left",  "4: release Left", "5: down Space",
        "6: up Space",    "7: down Space", "8: up Space",     "11: shot a.png",
    };
    EXPECT_EQ(t, want);
}

// A press without a time lasts one frame and its letting go has a frame of its
// own, as a key's; a swipe moves the finger every frame and lifts it at the end.
TEST(ScriptRunner, GamepadAndFingerStepsPressAndLetGo) {
    FakeHost host;
    std::string failure;
    // The swipe of 0.4 s takes four moves after the finger goes down, each a quarter of the way: x
    // is 0.25, 0.5, 0.75 and 1 in frames 10 to 13. The finger lifts in the same frame as the last
    // move, so the next step starts in 14.
    auto t = run("pad a\npad b 0.2\nstick 0 -1\ntap Play\nswipe 0 0.5 1 0.5 0.4\ntouch Left 0.1\n",
                 host, &failure);
    EXPECT_EQ(failure, "");
    const std::vector<std::string> want = {
        "0: press a",
        "1: let go a",
        "2: press b",
        "4: let go b",
        "5: stick 0 -1",
        "6: stick 0 0",
        "7: finger down 0.25 0.75",
        "8: finger up 0.25 0.75",
        "9: finger down 0 0.5",
        "10: finger to 0.25 0.5",
        "11: finger to 0.5 0.5",
        "12: finger to 0.75 0.5",
        "13: finger to 1 0.5",
        "13: finger up 1 0.5",
        "14: finger down 0.25 0.75",
        "15: finger up 0.25 0.75",
    };
    EXPECT_EQ(t, want);
}

TEST(ScriptRunner, FailuresNameTheLineAndWhatWasFound) {
    struct Case {
        const char* script;
        const char* failure;
    };
    // Scripts that go on after the bad step end in `click Start`, which must never be seen.
    // FakeHost has no method for riding, so `ride` parses but fails when it is run.
    const Case cases[] = {
        {"wait 0.1\nclick Ghost\nclick Start\n", "s.txt:2: click Ghost: no active object"},
        {"expect-scene MainMenu\n", "s.txt:1: expected scene 'MainMenu', found 'Savana'"},
        {"expect-text Countdown 2\n", "s.txt:1: expected text '2' on Countdown, found \"3\""},
        {"expect-text Score 0\n", "s.txt:1: expect-text Score: no active object"},
        {"ride\n", "s.txt:1: ride: there is no bot rider here"},
        {"wait 0\ntap Ghost\nclick Start\n", "s.txt:2: tap Ghost: no active object"},
    };
    for (const Case& c : cases) {
        // A new host for each case keeps events of one script out of the next.
        FakeHost host;
        std::string failure;
        auto t = run(c.script, host, &failure);
        // Only the start is compared, since the host's reason may continue after it.
        EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << failure;
        for (auto& e : t)
            EXPECT_EQ(e.find("click Start"), std::string::npos) << "ran past the failure";
    }
}

} // namespace
