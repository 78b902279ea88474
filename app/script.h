#pragma once
// UI scripts for tests and tools: one step per line, run one step per frame
// so that every step sees what the frames before it did (a click that loads
// a scene is followed by a frame that opens it).
//
//   click NAME            press the button on the object of that name
//   hold NAME SECONDS     hold the hold-button on that object
//   key KEY [SECONDS]     hold a key (one frame when no time is given)
//   wait SECONDS          let frames run
//   screenshot FILE.png   save the next frame drawn
//   expect-scene NAME     the running scene is NAME
//   expect-text NAME TEXT the text on that object reads TEXT (rest of the line)
//   expect-layout         every control and text shown lies inside the window,
//                         and no two controls in view overlap
//   ride                  the bot rider rides the races from here on, as with
//                         --autoplay (a tour that needs a race's result)
//
// A gamepad and a finger, through the events the real devices send (the
// program plugs in a gamepad of its own at the first pad or stick step):
//
//   pad BUTTON [SECONDS]  press a gamepad button (one frame when no time is
//                         given): a b x y back start leftstick rightstick
//                         leftshoulder rightshoulder dpup dpdown dpleft
//                         dpright, or a trigger, lefttrigger righttrigger
//   stick X Y [SECONDS]   push the left stick to X Y (-1 to 1, y down, as the
//                         gamepad reports it), then let it spring back
//   rstick X Y [SECONDS]  the same with the right stick
//   tap NAME              a finger down and up at the middle of that control
//   touch NAME SECONDS    a finger held there
//   swipe X1 Y1 X2 Y2 [SECONDS]  a finger drawn from one point to another
//                         (0 to 1 across and down the window; 0.3 s unless
//                         given)
//
// '#' starts a comment line; names with spaces go in double quotes.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptStep {
    enum class Kind {
        Click,
        Hold,
        Key,
        Wait,
        Screenshot,
        ExpectScene,
        ExpectText,
        ExpectLayout,
        Ride,
        Pad,
        Stick,
        Tap,
        Swipe
    };
    Kind kind{};
    int line = 0;
    std::string name; // object, key, file or scene
    std::string text; // expect-text
    double seconds = 0.0;
    bool timed = false; // key, pad, stick or tap with SECONDS
    // A stick's push (-1..1, y down); a swipe's start and end (0..1, y down).
    double x = 0.0, y = 0.0, toX = 0.0, toY = 0.0;
    bool rightStick = false;
};

// The gamepad buttons and triggers a script may press, by SDL's names.
bool isPadButtonName(const std::string& name);

struct Script {
    std::vector<ScriptStep> steps;
    std::string error; // "FILE:LINE: what is wrong"; empty when the script is good
    bool ok() const { return error.empty(); }
};

// `isKnownKey` checks key names at load time so a typo fails before the run.
Script parseScript(const std::string& text, const std::string& fileName,
                   bool (*isKnownKey)(const std::string&));
// Reads a regular file of at most kMaxScriptBytes; anything else (a directory,
// a device, a pipe, a larger file) is refused with an error naming the file.
Script loadScript(const std::string& path, bool (*isKnownKey)(const std::string&));
inline constexpr std::size_t kMaxScriptBytes = 1u << 20;

// What the running game does for a script. Every call names the object as
// the script wrote it; a false return carries the reason in *why.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual bool click(const std::string& object, std::string* why) = 0;
    virtual bool setHold(const std::string& object, bool held, std::string* why) = 0;
    virtual void setKey(const std::string& key, bool held) = 0;
    virtual void requestScreenshot(const std::string& file) = 0;
    virtual std::string sceneName() = 0;
    // The object's text, or nullopt with the reason in *why.
    virtual std::optional<std::string> text(const std::string& object, std::string* why) = 0;
    // What is wrong with the screen's layout now; empty when nothing is.
    virtual std::string layoutProblems() { return {}; }
    // Hands the races to the bot rider; false with the reason in *why when
    // there is none to hand them to.
    virtual bool ride(std::string* why) {
        *why = "there is no bot rider here";
        return false;
    }
    // The script's gamepad: a button (or trigger) pressed or let go, a stick
    // pushed (0 0 lets it go).
    virtual bool padButton(const std::string& button, bool held, std::string* why) {
        (void)button, (void)held;
        *why = "there is no gamepad here";
        return false;
    }
    virtual bool padStick(bool right, double x, double y, std::string* why) {
        (void)right, (void)x, (void)y;
        *why = "there is no gamepad here";
        return false;
    }
    // Where a finger would press the control: 0..1 across and down the window.
    struct Point {
        double x = 0.0, y = 0.0;
    };
    virtual std::optional<Point> touchPoint(const std::string& object, std::string* why) {
        (void)object;
        *why = "there is no touch screen here";
        return std::nullopt;
    }
    // The script's finger goes down, moves or comes up at p.
    enum class Finger { Down, Move, Up };
    virtual void finger(Finger phase, Point p) { (void)phase, (void)p; }
};

class ScriptRunner {
  public:
    ScriptRunner(Script script, std::string fileName);
    // Before each frame, with that frame's real time step. Returns false once
    // a step has failed (see failure()).
    bool beforeFrame(ScriptHost& host, double dt);
    bool finished() const { return next_ >= script_.steps.size() && !active_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    std::size_t stepCount() const { return script_.steps.size(); }
    // The line of the step running now (or next), for "stopped at" messages.
    int currentLine() const;
    // The line of the step begun last: the screenshot a step asked for is
    // saved after its frame, when the runner has moved on.
    int begunLine() const { return begun_; }

  private:
    bool fail(const ScriptStep& step, const std::string& what);
    void release(ScriptHost& host);

    Script script_;
    std::string file_;
    std::size_t next_ = 0;
    std::optional<ScriptStep> active_; // a wait, hold, key, pad, stick or finger still running
    double remaining_ = 0.0;
    ScriptHost::Point fingerAt_; // where the script's finger is while it is down
    double fingerElapsed_ = 0.0; // how long a swipe has run
    int begun_ = 0;
    std::string failure_;
};

} // namespace app
