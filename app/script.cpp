/*
 * Turns a text script into a list of steps and plays them against a host, frame by frame.
 * loadScript checks and reads the file, then hands its text to parseScript, which stops at the
 * first bad line and returns an error with no steps. ScriptRunner starts at most one step per
 * beforeFrame call. A step that lasts is copied into active_ and counted down by later calls until
 * release undoes it. The first failure is kept as a message with file and line, and no step starts
 * after it.
 */
#include "app/script.h"

#include "engine/services/printable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace app {

namespace {

// Splits off the next word, honouring double quotes. False on an open quote.
bool nextToken(const std::string& s, std::size_t& pos, std::string& out) {
    out.clear();
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
        ++pos;
    // The end of the line is a success with an empty word, so callers test for emptiness to find a
    // missing word. A quoted "" looks the same to them.
    if (pos >= s.size()) return true;
    if (s[pos] == '"') {
        auto close = s.find('"', pos + 1);
        if (close == std::string::npos) return false;
        out = s.substr(pos + 1, close - pos - 1);
        pos = close + 1;
        return true;
    }
    // A quote counts only at the start of a word; inside one it is an ordinary character.
    auto end = s.find_first_of(" \t", pos);
    if (end == std::string::npos) end = s.size();
    out = s.substr(pos, end - pos);
    pos = end;
    return true;
}

// A number from lo to hi, the whole word.
bool parseNumber(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    // strtod sets errno on a range error but never clears it, so a stale value would refuse a good
    // number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The test on end refuses trailing text such as "1.5s". NaN needs the isfinite test, since it
    // compares false with both limits and would pass them.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseSeconds(const std::string& s, double& out) {
    return parseNumber(s, 0.0, 3600.0, out);
}

// SDL's own names for the buttons and triggers of a gamepad.
constexpr const char* kPadButtons[] = {
    "a",
    "b",
    "x",
    "y",
    "back",
    "start",
    "leftstick",
    "rightstick",
    "leftshoulder",
    "rightshoulder",
    "dpup",
    "dpdown",
    "dpleft",
    "dpright",
    "lefttrigger",
    "righttrigger",
};

// The words of the gamepad and finger steps, after the verb.
std::optional<std::string> parseDeviceStep(const std::string& verb,
                                           const std::vector<std::string>& w, ScriptStep& step) {
    // Reads the optional time at word i, which must be the last word. Without it the step stays
    // untimed and nothing is wrong; a bad time or a further word gives the usage text.
    auto seconds = [&](std::size_t i, const char* usage) -> std::optional<std::string> {
        if (w.size() <= i) return std::nullopt;
        if (w.size() > i + 1) return std::string(usage);
        if (!parseSeconds(w[i], step.seconds)) return std::string(usage);
        step.timed = true;
        return std::nullopt;
    };
    if (verb == "pad") {
        constexpr const char* usage = "pad needs BUTTON [SECONDS (0 to 3600)]";
        if (w.empty()) return std::string(usage);
        if (!isPadButtonName(w[0]))
            return "unknown gamepad button '" + w[0] +
                   "' (a b x y back start leftstick rightstick leftshoulder rightshoulder dpup "
                   "dpdown dpleft dpright lefttrigger righttrigger)";
        step.kind = ScriptStep::Kind::Pad;
        step.name = w[0];
        return seconds(1, usage);
    }
    if (verb == "stick" || verb == "rstick") {
        const std::string usage = verb + " needs X Y (-1 to 1) [SECONDS (0 to 3600)]";
        if (w.size() < 2 || !parseNumber(w[0], -1.0, 1.0, step.x) ||
            !parseNumber(w[1], -1.0, 1.0, step.y))
            return usage;
        step.kind = ScriptStep::Kind::Stick;
        step.rightStick = verb == "rstick";
        return seconds(2, usage.c_str());
    }
    if (verb == "tap" || verb == "touch") {
        // Both verbs share one kind and differ in `timed`: a tap lasts one frame, a touch as long
        // as its seconds say.
        step.kind = ScriptStep::Kind::Tap;
        if (verb == "tap") {
            if (w.size() != 1 || w[0].empty()) return std::string("tap takes one name");
            step.name = w[0];
            return std::nullopt;
        }
        if (w.size() != 2 || w[0].empty() || !parseSeconds(w[1], step.seconds))
            return std::string("touch needs NAME SECONDS (0 to 3600)");
        step.name = w[0];
        step.timed = true;
        return std::nullopt;
    }
    // swipe
    constexpr const char* usage = "swipe needs X1 Y1 X2 Y2 (0 to 1) [SECONDS (0 to 3600)]";
    // The caller passes on six verbs only, and the other five have returned by now.
    if (w.size() < 4 || !parseNumber(w[0], 0.0, 1.0, step.x) ||
        !parseNumber(w[1], 0.0, 1.0, step.y) || !parseNumber(w[2], 0.0, 1.0, step.toX) ||
        !parseNumber(w[3], 0.0, 1.0, step.toY))
        return std::string(usage);
    step.kind = ScriptStep::Kind::Swipe;
    // The default goes in first, so a fifth word can overwrite it and a missing one leaves it
    // alone.
    step.seconds = 0.3;
    if (auto error = seconds(4, usage)) return error;
    step.timed = true;
    return std::nullopt;
}

// The carriage return is cut too, so lines ending in CR LF parse like the rest.
std::string trimmed(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

// The whole name must match, in lower case: "A" is not a button.
bool isPadButtonName(const std::string& name) {
    return std::any_of(std::begin(kPadButtons), std::end(kPadButtons),
                       [&](const char* b) { return name == b; });
}

// A null isKnownKey accepts every key name. The file name is used only in messages.
Script parseScript(const std::string& text, const std::string& fileName,
                   bool (*isKnownKey)(const std::string&)) {
    Script script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trimmed(raw);
        // A # starts a comment only as the first character after the indentation; further along
        // the line it is part of a word.
        if (line.empty() || line[0] == '#') continue;
        // Dropping the steps read so far means that a script with an error can never be played
        // halfway.
        auto bad = [&](const std::string& what) {
            script.error = fileName + ":" + std::to_string(lineNo) + ": " + what + " in " +
                           engine::printable(line, 120);
            script.steps.clear();
            return script;
        };
        // A stray byte of a binary file would otherwise end up in a name, and a
        // NUL would cut the name short in every message about it.
        if (auto c =
                std::find_if(line.begin(), line.end(),
                             [](unsigned char b) { return (b < 0x20 && b != '\t') || b == 0x7F; });
            c != line.end()) {
            // Bytes from 0x80 up do not get here, so UTF-8 names and texts pass. The code takes
            // four characters and a NUL.
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(*c));
            return bad(std::string("control character ") + code + " at column " +
                       std::to_string(c - line.begin() + 1) + "; a script is a text file");
        }
        std::size_t pos = 0;
        std::string verb, a, b, extra;
        // The result can be ignored: an open quote leaves the verb empty and pos where it was, so
        // reading the next word below meets the same quote and reports it.
        nextToken(line, pos, verb);
        ScriptStep step;
        step.line = lineNo;
        if (verb == "expect-text") {
            if (!nextToken(line, pos, a) || a.empty()) return bad("expect-text needs NAME TEXT");
            // The text is the rest of the line, not one word, so it may hold spaces and inner
            // quotes. One outer pair of quotes is removed after trimming, which lets a text begin
            // or end with spaces: "  12 " keeps its blanks. With nothing after the name, an empty
            // text is expected.
            std::string rest = trimmed(line.substr(pos));
            if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"')
                rest = rest.substr(1, rest.size() - 2);
            step.kind = ScriptStep::Kind::ExpectText;
            step.name = a;
            step.text = rest;
            script.steps.push_back(step);
            continue;
        }
        if (verb == "pad" || verb == "stick" || verb == "rstick" || verb == "tap" ||
            verb == "touch" || verb == "swipe") {
            std::vector<std::string> words;
            for (std::string word; pos < line.size();) {
                if (!nextToken(line, pos, word)) return bad("unclosed quote");
                // Empty quoted words are dropped, so tap "" is refused for having no name.
                if (!word.empty()) words.push_back(word);
            }
            if (auto error = parseDeviceStep(verb, words, step)) return bad(*error);
            script.steps.push_back(step);
            continue;
        }
        // The remaining verbs take at most two words; the third is read only to notice that there
        // are too many.
        if (!nextToken(line, pos, a) || !nextToken(line, pos, b) || !nextToken(line, pos, extra))
            return bad("unclosed quote");
        if (!extra.empty()) return bad("too many words");
        if (verb == "expect-layout" || verb == "ride") {
            if (!a.empty()) return bad(verb + " takes nothing");
            step.kind = verb == "ride" ? ScriptStep::Kind::Ride : ScriptStep::Kind::ExpectLayout;
            script.steps.push_back(step);
            continue;
        }
        if (verb == "click" || verb == "expect-scene" || verb == "screenshot") {
            if (a.empty() || !b.empty()) return bad(verb + " takes one name");
            step.kind = verb == "click"          ? ScriptStep::Kind::Click
                        : verb == "expect-scene" ? ScriptStep::Kind::ExpectScene
                                                 : ScriptStep::Kind::Screenshot;
            // At least five characters, so that ".png" alone is refused and "a.png" is the
            // shortest name allowed.
            if (step.kind == ScriptStep::Kind::Screenshot &&
                (a.size() < 5 || a.substr(a.size() - 4) != ".png"))
                return bad("screenshot wants a .png file");
            step.name = a;
        } else if (verb == "hold") {
            // A missing time needs no test of its own, because parseSeconds refuses an empty word.
            if (a.empty() || !parseSeconds(b, step.seconds))
                return bad("hold needs NAME SECONDS (0 to 3600)");
            step.kind = ScriptStep::Kind::Hold;
            step.name = a;
        } else if (verb == "key") {
            if (a.empty()) return bad("key needs KEY [SECONDS]");
            // Checked while parsing, so a misspelt key is reported before any step has run.
            if (isKnownKey && !isKnownKey(a)) return bad("unknown key '" + a + "'");
            // Without a time the step stays untimed, and the runner holds the key for one frame.
            if (!b.empty()) {
                if (!parseSeconds(b, step.seconds)) return bad("key SECONDS must be 0 to 3600");
                step.timed = true;
            }
            step.kind = ScriptStep::Kind::Key;
            step.name = a;
        } else if (verb == "wait") {
            if (!parseSeconds(a, step.seconds) || !b.empty())
                return bad("wait needs SECONDS (0 to 3600)");
            step.kind = ScriptStep::Kind::Wait;
        } else {
            return bad("unknown step '" + verb + "'");
        }
        script.steps.push_back(step);
    }
    return script;
}

Script loadScript(const std::string& path, bool (*isKnownKey)(const std::string&)) {
    // Problems with the file as a whole carry its path but no line number.
    auto refuse = [&](const std::string& why) {
        Script s;
        s.error = path + ": " + why;
        return s;
    };
    // Non-blocking, so a FIFO cannot hang the game before it is looked at.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse(std::string("cannot open the script (") + std::strerror(errno) + ")");
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool directory = S_ISDIR(st.st_mode);
        ::close(fd);
        return refuse(directory ? "is a directory, not a script file"
                                : "is not a regular file; a script is a text file");
    }
    // A file that is too large is refused here, before any of it is read.
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxScriptBytes) {
        ::close(fd);
        return refuse("is " + std::to_string(st.st_size) + " bytes; a script may have at most " +
                      std::to_string(kMaxScriptBytes));
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any data arrives; that is no error, so it is
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may change errno before the message is made.
            const int error = errno;
            ::close(fd);
            return refuse(std::string("cannot read the script (") + std::strerror(error) + ")");
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // The file may grow while it is read; the limit holds all the same.
        if (text.size() > kMaxScriptBytes) {
            ::close(fd);
            return refuse("grew past " + std::to_string(kMaxScriptBytes) +
                          " bytes while it was read");
        }
    }
    ::close(fd);
    // Some editors begin a UTF-8 file with a byte-order mark; it is no part of
    // the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return parseScript(text, path, isKnownKey);
}

ScriptRunner::ScriptRunner(Script script, std::string fileName)
    : script_(std::move(script)), file_(std::move(fileName)) {}

// The line of the step in progress, or else of the one to start next; 0 when none is left.
int ScriptRunner::currentLine() const {
    if (active_) return active_->line;
    if (next_ < script_.steps.size()) return script_.steps[next_].line;
    return 0;
}

// Always returns false, so that beforeFrame can record the message and stop in one statement.
bool ScriptRunner::fail(const ScriptStep& step, const std::string& what) {
    failure_ = file_ + ":" + std::to_string(step.line) + ": " + what;
    return false;
}

// Undoes whatever the active step pressed: a stick goes back to the centre, and a finger lifts at
// the point it last reached. A wait has nothing to undo. Messages from the host are dropped, and
// the step is cleared either way, so a second call does nothing.
void ScriptRunner::release(ScriptHost& host) {
    if (!active_) return;
    std::string ignored;
    if (active_->kind == ScriptStep::Kind::Hold) host.setHold(active_->name, false, &ignored);
    if (active_->kind == ScriptStep::Kind::Key) host.setKey(active_->name, false);
    if (active_->kind == ScriptStep::Kind::Pad) host.padButton(active_->name, false, &ignored);
    if (active_->kind == ScriptStep::Kind::Stick)
        host.padStick(active_->rightStick, 0.0, 0.0, &ignored);
    if (active_->kind == ScriptStep::Kind::Tap || active_->kind == ScriptStep::Kind::Swipe)
        host.finger(ScriptHost::Finger::Up, fingerAt_);
    active_.reset();
}

// False means that a step has failed, now or earlier. True is also the answer once all steps are
// done, so it does not tell a finished script from a running one.
bool ScriptRunner::beforeFrame(ScriptHost& host, double dt) {
    if (failed()) return false;
    if (active_) {
        // A key, button, stick or tap without a time is held for exactly one frame.
        const bool oneFrame =
            !active_->timed &&
            (active_->kind == ScriptStep::Kind::Key || active_->kind == ScriptStep::Kind::Pad ||
             active_->kind == ScriptStep::Kind::Stick || active_->kind == ScriptStep::Kind::Tap);
        // The starting call subtracts nothing; each later one takes off its dt. A hold of 0.05 s
        // at 0.02 s a frame leaves 0.03, 0.01, then -0.01, so it is released in the third call
        // after its start and the next step begins in the fourth.
        remaining_ -= dt;
        if (active_->kind == ScriptStep::Kind::Swipe) {
            // The finger goes the whole way evenly; the last move ends on the end point.
            fingerElapsed_ += dt;
            // A swipe of no length in time would divide by zero, so it jumps to its end. Otherwise
            // 0.3 s at 0.1 s a frame gives a third, two thirds and the whole way: from x 0.2 to
            // 0.8 the finger passes 0.4 and 0.6.
            const double t =
                active_->seconds > 1e-9 ? std::min(1.0, fingerElapsed_ / active_->seconds) : 1.0;
            fingerAt_ = {active_->x + (active_->toX - active_->x) * t,
                         active_->y + (active_->toY - active_->y) * t};
            host.finger(ScriptHost::Finger::Move, fingerAt_);
        }
        // The small margin keeps a rounding remainder of the repeated subtraction from costing
        // another frame. An untimed press ends here whatever dt was.
        if (!oneFrame && remaining_ > 1e-9) return true;
        // A released key or hold gets a frame of its own, so that the game
        // sees the release even when the next step presses the same thing.
        bool wasInput = active_->kind != ScriptStep::Kind::Wait;
        // This clears active_, which is why the kind had to be looked at before.
        release(host);
        // A finished wait falls through instead, and the next step starts in this same call.
        if (wasInput) return true;
    }
    if (next_ >= script_.steps.size()) return true;
    // The index moves on before the step runs, so each step is started once, whether or not it
    // succeeds.
    const ScriptStep& step = script_.steps[next_++];
    begun_ = step.line;
    std::string why;
    switch (step.kind) {
    case ScriptStep::Kind::Click:
        if (!host.click(step.name, &why)) return fail(step, "click " + step.name + ": " + why);
        break;
    case ScriptStep::Kind::Hold:
        // active_ is set only after the host has accepted, so a refused hold is never released
        // later. Buttons, sticks and fingers below keep the same order.
        if (!host.setHold(step.name, true, &why))
            return fail(step, "hold " + step.name + ": " + why);
        active_ = step;
        remaining_ = step.seconds;
        break;
    case ScriptStep::Kind::Key:
        // Unlike the other inputs, a key press reports no failure here; its name was checked in
        // parsing if a check was given.
        host.setKey(step.name, true);
        active_ = step;
        remaining_ = step.seconds;
        break;
    case ScriptStep::Kind::Wait:
        active_ = step;
        remaining_ = step.seconds;
        // A wait of zero is over at once, so currentLine already names the following step.
        if (remaining_ <= 1e-9) active_.reset();
        break;
    case ScriptStep::Kind::Screenshot:
        host.requestScreenshot(step.name);
        break;
    case ScriptStep::Kind::ExpectScene: {
        std::string found = host.sceneName();
        if (found != step.name)
            return fail(step, "expected scene '" + step.name + "', found '" + found + "'");
        break;
    }
    case ScriptStep::Kind::ExpectText: {
        // No value means that the host could not give a text, and `why` says the reason; a text
        // that differs is a separate failure showing both.
        auto found = host.text(step.name, &why);
        if (!found) return fail(step, "expect-text " + step.name + ": " + why);
        if (*found != step.text)
            return fail(step, "expected text '" + step.text + "' on " + step.name + ", found " +
                                  engine::printable(*found, 200));
        break;
    }
    case ScriptStep::Kind::ExpectLayout:
        // An empty string means that the layout has no problems; anything else becomes the failure
        // message.
        if (std::string problems = host.layoutProblems(); !problems.empty())
            return fail(step, "expect-layout in scene " + host.sceneName() + ": " + problems);
        break;
    case ScriptStep::Kind::Ride:
        if (!host.ride(&why)) return fail(step, "ride: " + why);
        break;
    case ScriptStep::Kind::Pad:
        if (!host.padButton(step.name, true, &why))
            return fail(step, "pad " + step.name + ": " + why);
        active_ = step;
        remaining_ = step.seconds;
        break;
    case ScriptStep::Kind::Stick:
        if (!host.padStick(step.rightStick, step.x, step.y, &why))
            return fail(step, (step.rightStick ? "rstick: " : "stick: ") + why);
        active_ = step;
        remaining_ = step.seconds;
        break;
    case ScriptStep::Kind::Tap: {
        // The point is looked up once, at the start. The finger stays there until it lifts, even
        // if the named thing moves meanwhile.
        auto at = host.touchPoint(step.name, &why);
        if (!at) return fail(step, (step.timed ? "touch " : "tap ") + step.name + ": " + why);
        fingerAt_ = *at;
        host.finger(ScriptHost::Finger::Down, fingerAt_);
        active_ = step;
        remaining_ = step.seconds;
        break;
    }
    case ScriptStep::Kind::Swipe:
        fingerAt_ = {step.x, step.y};
        // Each swipe counts from zero; time left over from an earlier one would start it partway
        // along.
        fingerElapsed_ = 0.0;
        host.finger(ScriptHost::Finger::Down, fingerAt_);
        active_ = step;
        remaining_ = step.seconds;
        break;
    }
    return true;
}

} // namespace app
