/*
 * Checks the application services: opening web addresses, asking to quit, and the settings a game
 * may change. An address is first judged by its form, and only an accepted one goes on to the
 * installed handler, whose answer openUrl returns. All of this state is static, so the fixture
 * resets it around each test.
 */
#include "engine/services/application.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Application;
using engine::Log;

class ApplicationTest : public ::testing::Test {
  protected:
    // The log is cleared as well, since several tests count its lines.
    void SetUp() override {
        Application::reset();
        Log::clear();
    }
    void TearDown() override { Application::reset(); }
};

struct Address {
    std::string url;
    // The expected answer of both openUrl and isOpenableUrl, which must agree.
    bool opened;
};

TEST_F(ApplicationTest, OnlyAbsoluteWebAddressesReachTheHandler) {
    // Accepted schemes may be in either case, but a host must follow the two slashes. Spaces and
    // control characters are refused wherever they stand. The explicit length 22 keeps the zero
    // byte and the x after the 20 characters of the address, where a plain literal would end at
    // the zero.
    const Address cases[] = {
        {"https://play.example.com/store/apps/details?id=com.hoofbeat", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/Dev", true},
        {"https://example.com/ü?q=🐎", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:dev@example.com", false},
        {"ftp://example.com", false},
        {"//example.com/path", false},
        {"store/apps", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https:example.com", false},
        {" https://example.com", false},
        {"https://example.com\n--help", false},
        {"https://example.com/\r", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/a b", false},
        {"https://example.com/\x7f", false},
    };
    std::vector<std::string> handed;
    // Answers true, so a false from openUrl below can only come from the refusal.
    Application::setUrlHandler([&](const std::string& url) {
        handed.push_back(url);
        return true;
    });
    for (const Address& c : cases) {
        SCOPED_TRACE(c.url);
        handed.clear();
        Log::clear();
        EXPECT_EQ(Application::openUrl(c.url), c.opened);
        EXPECT_EQ(Application::isOpenableUrl(c.url), c.opened);
        if (c.opened) {
            EXPECT_EQ(handed, std::vector<std::string>{c.url});
            EXPECT_TRUE(Log::lines().empty());
        } else {
            EXPECT_TRUE(handed.empty());
            ASSERT_EQ(Log::lines().size(), 1u);
            EXPECT_TRUE(Log::contains("refused"));
            // The refused text may itself hold a line break, which must not reach the log as one.
            EXPECT_EQ(Log::lines()[0].find('\n'), std::string::npos);
        }
    }
}

TEST_F(ApplicationTest, TheHandlersAnswerIsReturned) {
    Application::setUrlHandler([](const std::string&) { return false; });
    EXPECT_FALSE(Application::openUrl("https://example.com"));
}

TEST_F(ApplicationTest, TheDefaultHandlerOnlyLogsTheAddress) {
    // Installed first so that the next line has something to undo: were this handler still in
    // place, openUrl would return false.
    Application::setUrlHandler([](const std::string&) { return false; });
    Application::setUrlHandler(nullptr);
    EXPECT_TRUE(Application::openUrl("https://example.com/dev"));
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_TRUE(Log::contains("https://example.com/dev"));
}

TEST_F(ApplicationTest, QuitIsARequestUntilReset) {
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    // Asking again leaves the request standing; it is not a toggle.
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
    Application::resetQuit();
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(ApplicationTest, SettingsHaveDesktopDefaultsAndKeepWhatIsSet) {
    EXPECT_EQ(Application::targetFrameRate(), 60);
    EXPECT_EQ(Application::orientation(), Application::Orientation::LandscapeLeft);
    EXPECT_EQ(Application::internetReachability(), Application::Reachability::ViaLocalAreaNetwork);

    Application::setTargetFrameRate(30);
    Application::setOrientation(Application::Orientation::AutoRotation);
    Application::setInternetReachability(Application::Reachability::NotReachable);
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(Application::orientation(), Application::Orientation::AutoRotation);
    EXPECT_EQ(Application::internetReachability(), Application::Reachability::NotReachable);

    Application::reset();
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

} // namespace
