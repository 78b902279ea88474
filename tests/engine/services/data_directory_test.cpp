#include "engine/services/data_directory.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

namespace {

using engine::ensureDirectory;
using engine::resolveDataDirectory;
using engine::testing::TempDir;
namespace fs = std::filesystem;

// Sets (or, for nullptr, removes) an environment variable for one scope.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Resolution {
    const char* name;
    std::optional<std::string> flag;
    const char* xdgDataHome; // nullptr: unset
    const char* home;        // nullptr: unset
    std::string expected;    // "<passwd>" stands for the home directory of the account
};

TEST(DataDirectory, ResolvesFlagThenXdgDataHomeThenHome) {
    const Resolution cases[] = {
        {"flag wins over everything", "/srv/race", "/xdg", "/home/ayla", "/srv/race"},
        {"relative flag is kept as given", "saves", "/xdg", "/home/ayla", "saves"},
        {"empty flag counts as not given", "", "/xdg", "/home/ayla", "/xdg/hoofbeat"},
        {"absolute XDG_DATA_HOME", std::nullopt, "/xdg", "/home/ayla", "/xdg/hoofbeat"},
        {"XDG_DATA_HOME with trailing slash", std::nullopt, "/xdg/", "/home/ayla", "/xdg/hoofbeat"},
        {"empty XDG_DATA_HOME", std::nullopt, "", "/home/ayla", "/home/ayla/.local/share/hoofbeat"},
        {"relative XDG_DATA_HOME is ignored", std::nullopt, "xdg", "/home/ayla",
         "/home/ayla/.local/share/hoofbeat"},
        {"unset XDG_DATA_HOME", std::nullopt, nullptr, "/home/ayla",
         "/home/ayla/.local/share/hoofbeat"},
        {"no HOME either", std::nullopt, nullptr, nullptr, "<passwd>/.local/share/hoofbeat"},
    };
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    for (const Resolution& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        std::string expected = c.expected;
        if (expected.starts_with("<passwd>")) expected.replace(0, 8, account->pw_dir);
        EXPECT_EQ(resolveDataDirectory(c.flag).lexically_normal(),
                  fs::path(expected).lexically_normal());
    }
}

TEST(DataDirectory, EnsureDirectoryCreatesOnDemand) {
    TempDir dir;
    const fs::path nested = dir / "a" / "b" / "hoofbeat";
    std::string error;
    EXPECT_TRUE(ensureDirectory(nested, &error)) << error;
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(ensureDirectory(nested, nullptr)) << "an existing directory is fine";
}

TEST(DataDirectory, EnsureDirectoryReportsWhatIsInTheWay) {
    TempDir dir;
    std::ofstream(dir / "file") << "not a directory";
    for (const fs::path& blocked : {dir / "file", dir / "file" / "hoofbeat"}) {
        SCOPED_TRACE(blocked.string());
        std::string error;
        EXPECT_FALSE(ensureDirectory(blocked, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(ensureDirectory(blocked, nullptr));
    }
}

} // namespace
