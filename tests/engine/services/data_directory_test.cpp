/*
 * Checks how the game finds its data directory, creates it and claims it for one process. The
 * search goes from the flag to XDG_DATA_HOME to HOME and last to the account's entry in the
 * password database. The claim is tested with a real second process, as it is held per process and
 * a repeated claim from the same one succeeds.
 */
#include "engine/services/data_directory.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::ensureDirectory;
using engine::resolveDataDirectory;
using engine::testing::TempDir;
namespace fs = std::filesystem;

// Sets (or, for nullptr, removes) an environment variable for one scope.
class ScopedEnv {
  public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the tests
    // pass literals.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, because setenv may invalidate what getenv returned.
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
    // A copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // Empty optional: the variable was not set, which is not the same as set to an empty string.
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
    // The case without HOME depends on this entry, so its absence ends the test here.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    for (const Resolution& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        std::string expected = c.expected;
        // 8 is the length of the placeholder.
        if (expected.starts_with("<passwd>")) expected.replace(0, 8, account->pw_dir);
        // Both sides are normalised, so a doubled slash, as in /xdg//hoofbeat, makes no
        // difference.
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
    // Once the path itself is a file, once one of its parents is.
    for (const fs::path& blocked : {dir / "file", dir / "file" / "hoofbeat"}) {
        SCOPED_TRACE(blocked.string());
        std::string error;
        EXPECT_FALSE(ensureDirectory(blocked, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(ensureDirectory(blocked, nullptr));
    }
}

TEST(DataDirectory, OneRunningProcessAtATimeClaimsIt) {
    TempDir dir;
    // Another copy of the game: a child that claims the directory and holds
    // it until told to go.
    int claimed[2], go[2];
    // Two pipes set the order: the child reports on one that it has tried its claim, and waits on
    // the other until the parent lets it go.
    ASSERT_EQ(::pipe(claimed), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(go[1]); // so that the parent's close is the end of the pipe
        const char answer = engine::claimDataDirectory(dir.path(), nullptr) ? 'y' : 'n';
        char ignored = 0;
        // The read returns 0 once the parent closes its end. The child leaves through _exit so
        // that it runs neither the remaining tests nor the destructors of objects it shares with
        // the parent, such as the temporary directory.
        if (::write(claimed[1], &answer, 1) != 1 || ::read(go[0], &ignored, 1) < 0) ::_exit(2);
        ::_exit(0);
    }
    char answer = 0;
    // Blocks until the child has answered, so the parent's own claim surely comes second.
    ASSERT_EQ(::read(claimed[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    std::string error;
    EXPECT_FALSE(engine::claimDataDirectory(dir.path(), &error));
    EXPECT_NE(error.find("another copy of the game is running with it"), std::string::npos)
        << error;
    // Its claim ends with it, however it ends.
    ::close(go[1]);
    int status = 0;
    // Only after the child has been waited for is it certain that its claim is gone.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    error.clear();
    EXPECT_TRUE(engine::claimDataDirectory(dir.path(), &error)) << error;
    EXPECT_TRUE(engine::claimDataDirectory(dir.path(), &error)) << "held already: fine";
    for (int fd : {claimed[0], claimed[1], go[0]})
        ::close(fd);
}

} // namespace
