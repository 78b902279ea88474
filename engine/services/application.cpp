/*
 * Keeps settings and requests in one shared State that the static methods read and write. Most
 * calls only store a value for someone to poll later. Opening an address acts at once: openUrl
 * asks refusal() first, calls the handler only when there is no objection, and returns the
 * handler's answer. A display request is handed over once, since taking it empties the slot.
 */
#include "engine/services/application.h"

#include "engine/core/log.h"
#include "engine/services/printable.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

bool defaultHandler(const std::string& url) {
    Log::line("application: open address ", url);
    return true;
}

// These initializers are the defaults that reset() restores by assigning a fresh State, which also
// drops a pending quit or display request.
struct State {
    std::function<bool(const std::string&)> urlHandler = defaultHandler;
    bool quit = false;
    int frameRate = 60;
    Application::Orientation orientation = Application::Orientation::LandscapeLeft;
    Application::Reachability reachability = Application::Reachability::ViaLocalAreaNetwork;
    std::optional<Application::Display> display;
};

State& state() {
    static State s;
    return s;
}

// Only the text is lowered, so the prefix must already be in lower case. The length test comes
// first because std::equal would read past the end of a shorter text.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char wanted, char given) {
               return std::tolower(static_cast<unsigned char>(given)) == wanted;
           });
}

// Why an address is refused, or nullptr when it may be opened.
const char* refusal(const std::string& url) {
    // The address reaches the desktop's opener as one argument; a control character
    // or a space has no business in it and could split or disguise it.
    if (std::any_of(url.begin(), url.end(), [](char c) {
            // Where char is signed, bytes from 0x80 up are negative and would count as <= 0x20
            // without this cast.
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte == 0x7F;
        }))
        return "it contains a control character or a space";
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://"))
        rest = 8;
    else if (startsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "only absolute http:// and https:// addresses are opened";
    if (rest == url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return "it names no host";
    return nullptr;
}

} // namespace

bool Application::isOpenableUrl(const std::string& url) {
    return refusal(url) == nullptr;
}

bool Application::openUrl(const std::string& url) {
    if (const char* why = refusal(url)) {
        // Unlike an address that reaches the handler, this one may hold control characters, hence
        // printable().
        Log::line("application: refused to open ", printable(url), ": ", why);
        return false;
    }
    return state().urlHandler(url);
}

void Application::setUrlHandler(std::function<bool(const std::string&)> handler) {
    // Calling an empty std::function throws, so the default takes its place and openUrl can call
    // the handler unchecked.
    state().urlHandler = handler ? std::move(handler) : defaultHandler;
}

void Application::quit() {
    // Repeated requests log one line until resetQuit() or reset() clears the flag.
    if (!state().quit) Log::line("application: quit requested");
    state().quit = true;
}
bool Application::quitRequested() {
    return state().quit;
}
void Application::resetQuit() {
    state().quit = false;
}

void Application::setTargetFrameRate(int framesPerSecond) {
    state().frameRate = framesPerSecond;
}
int Application::targetFrameRate() {
    return state().frameRate;
}

void Application::setOrientation(Orientation orientation) {
    state().orientation = orientation;
}
Application::Orientation Application::orientation() {
    return state().orientation;
}

Application::Reachability Application::internetReachability() {
    return state().reachability;
}
void Application::setInternetReachability(Reachability reachability) {
    state().reachability = reachability;
}

void Application::reset() {
    state() = State{};
}

void Application::requestDisplay(const Display& display) {
    // Overwrites a request that nobody has taken yet, so only the newest one is delivered.
    state().display = display;
}

std::optional<Application::Display> Application::takeDisplayRequest() {
    auto d = state().display;
    state().display.reset();
    return d;
}

} // namespace engine
