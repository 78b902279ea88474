// Saving and loading the progress file: the cases level progression meets,
// saves that fail without harming the old file, and unreadable files kept aside.

#include "engine/core/log.h"
#include "game/frontend/progress_file.h"
#include "progress_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace progress_test;

namespace {

// Both texts must be spelled just as levelDataText prints a record, spaces included, because the
// tests compare its output with them as plain strings.
const char* kFirstRun = "Stars=[0,0,0] highScore=0 Levels=[true,false,false] "
                        "IsGameStartedFirstTime=false";
const char* kMidGame = "Stars=[3,2,0] highScore=0 Levels=[true,true,true] "
                       "IsGameStartedFirstTime=false";

// A text that does not parse marks the calling test as failed but does not stop it, and whatever
// record the parser gave is still returned.
std::shared_ptr<LevelData> record(const char* text) {
    auto parsed = parseLevelDataText(text);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.record;
}

// Turns the status into a word so that a failed EXPECT_STREQ prints "Empty" and "Missing" rather
// than two numbers. The switch has no default; a value outside the four falls through to "?".
const char* statusName(ProgressFile::Status s) {
    switch (s) {
    case ProgressFile::Status::Loaded:
        return "Loaded";
    case ProgressFile::Status::Missing:
        return "Missing";
    case ProgressFile::Status::Empty:
        return "Empty";
    case ProgressFile::Status::Unreadable:
        return "Unreadable";
    }
    return "?";
}

// What Load does with each kind of file it can find. Where nothing can be
// read, `data` must come back exactly as it went in: null on a first run, or
// the very record the caller held.
TEST(ProgressFileLoad, EachKindOfFileTable) {
    // Read ahead of the table because the truncated case is cut from its first 200 bytes, so the
    // fixture must be at least that long.
    Bytes firstRun = fileBytes(fixturePath("first-run.dat"));
    struct Case {
        const char* name;
        bool present;
        Bytes contents;
        ProgressFile::Status status;
        std::string loads; // empty: data untouched
    } cases[] = {
        {"missing file", false, {}, ProgressFile::Status::Missing, ""},
        {"empty file", true, {}, ProgressFile::Status::Empty, ""},
        {"truncated file", true, Bytes(firstRun.begin(), firstRun.begin() + 200),
         ProgressFile::Status::Unreadable, ""},
        {"wrong root", true, fileBytes(fixturePath("root-notleveldata.dat")),
         ProgressFile::Status::Unreadable, ""},
        {"not a stream at all", true, fileBytes(fixturePath("random-256.dat")),
         ProgressFile::Status::Unreadable, ""},
        {"stars null", true, fileBytes(fixturePath("stars-null.dat")), ProgressFile::Status::Loaded,
         "Stars=null highScore=0 Levels=[true,false,false,false,false,false,false,false,false,"
         "false,false,false,false,false,false,false,false,false,false,false,false,false] "
         "IsGameStartedFirstTime=false"},
        {"both arrays null", true, fileBytes(fixturePath("both-null.dat")),
         ProgressFile::Status::Loaded,
         "Stars=null highScore=0 Levels=null IsGameStartedFirstTime=false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        auto path = dir / "progress.dat";
        if (c.present) writeBytes(path, c.contents);

        // Each file is loaded twice: once into a null pointer, as on a first run, and once over a
        // record the caller already holds.
        std::shared_ptr<LevelData> fresh;
        EXPECT_STREQ(statusName(ProgressFile::load(path, fresh)), statusName(c.status));
        auto held = record(kMidGame);
        // The second owner keeps the old record alive, so a newly loaded one cannot land at the
        // same address and make the pointer comparisons below misleading.
        auto before = held;
        ProgressFile::load(path, held);

        if (c.loads.empty()) {
            EXPECT_EQ(fresh, nullptr);
            EXPECT_EQ(held, before);
            // The same pointer is not proof enough, since a load could have filled in part of the
            // held record before giving up.
            EXPECT_EQ(levelDataText(*held), kMidGame);
        } else {
            ASSERT_NE(fresh, nullptr);
            EXPECT_EQ(levelDataText(*fresh), c.loads);
            // A successful load hands over a new record instead of writing into the one held, so
            // other owners of the old record keep it unchanged.
            EXPECT_NE(held, before);
            EXPECT_EQ(levelDataText(*held), c.loads);
        }
        if (c.present) {
            EXPECT_EQ(fileBytes(path), c.contents) << "loading changed the file";
        }
    }
}

// What Save leaves on disk, and what a Load then makes of it.
TEST(ProgressFileSave, EachRecordTable) {
    struct Case {
        const char* name;
        const char* text; // null: save with data null
        ProgressFile::Status reloads;
    } cases[] = {
        {"first run", kFirstRun, ProgressFile::Status::Loaded},
        {"stars null", "Stars=null highScore=0 Levels=[true] IsGameStartedFirstTime=false",
         ProgressFile::Status::Loaded},
        {"levels null", "Stars=[1] highScore=0 Levels=null IsGameStartedFirstTime=true",
         ProgressFile::Status::Loaded},
        {"empty arrays", "Stars=[] highScore=4 Levels=[] IsGameStartedFirstTime=false",
         ProgressFile::Status::Loaded},
        {"data null", nullptr, ProgressFile::Status::Empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        auto path = dir / "progress.dat";
        writeBytes(path, fileBytes(fixturePath("mid-game.dat"))); // a file to replace

        auto data = c.text ? record(c.text) : nullptr;
        auto saved = ProgressFile::save(path, data);
        EXPECT_TRUE(saved.ok) << saved.error;
        // The exact list of entries also shows that no temporary file is left beside the saved
        // one.
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"progress.dat"});

        if (c.text) {
            EXPECT_EQ(fileBytes(path), writeLevelData(*data));
        } else {
            EXPECT_TRUE(fileBytes(path).empty()) << "a null record leaves an empty file";
        }
        // The mid-game record differs from every text in the table, so a match after the load can
        // only have come from the file. For the null record the load reports Empty and this same
        // pointer must survive.
        auto kept = record(kMidGame);
        auto before = kept;
        EXPECT_STREQ(statusName(ProgressFile::load(path, kept)), statusName(c.reloads));
        if (c.text) {
            EXPECT_EQ(levelDataText(*kept), c.text);
        } else {
            EXPECT_EQ(kept, before);
        }
    }
}

TEST(ProgressFileSave, KeepsTheOldFilesPermissions) {
    ScratchDir dir;
    auto path = dir / "progress.dat";
    writeBytes(path, fileBytes(fixturePath("mid-game.dat")));
    // 0640 is neither the 0600 that mkstemp gives a new file nor the 0644 usual under a umask of
    // 022, so the mode can't come out right by either of those defaults.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ProgressFile::save(path, record(kFirstRun)).ok);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits: a regular file with this mode has st_mode 0100640, which
    // leaves 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A save that fails must leave the old progress byte for byte, and no
// temporary file behind.
class FailedSave : public ::testing::Test {
  protected:
    void SetUp() override {
        old = fileBytes(fixturePath("mid-game.dat"));
        writeBytes(path, old);
    }
    // The message must name the path as well as the failing step, given in `says`, so that one
    // line tells which file was not saved and why.
    void expectOldFileIntact(const ProgressFile::SaveResult& saved, const char* says) {
        EXPECT_FALSE(saved.ok);
        EXPECT_NE(saved.error.find(path.string()), std::string::npos) << saved.error;
        EXPECT_NE(saved.error.find(says), std::string::npos) << saved.error;
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"progress.dat"});
    }
    // Must stay declared before `path`, whose initializer uses it; members are initialized in
    // declaration order.
    ScratchDir dir;
    fs::path path = dir / "progress.dat";
    Bytes old;
};

TEST_F(FailedSave, DiskFullHalfwayThroughTheWrite) {
    // A file size limit makes the write fail part way, as a full disk does;
    // unlike permissions it holds for root as well.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit returns an
    // error that save can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. The saved
    // record has to take more than 100 bytes for the write to fail.
    tight.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is checked only after the limit and the handler are put back, because both apply
    // to the whole process, including any file the test runner writes.
    auto result = ProgressFile::save(path, record(kFirstRun));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    expectOldFileIntact(result, "write failed");
}

TEST_F(FailedSave, ReadOnlyDirectory) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    // Mode 0555 still allows reading and entering the directory but not adding, renaming or
    // removing entries. Writing straight into progress.dat would still work, so the expected error
    // shows that save starts with a temporary file in this directory.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    auto result = ProgressFile::save(path, record(kFirstRun));
    ::chmod(dir.path().c_str(), 0755);
    expectOldFileIntact(result, "cannot create a temporary file");
}

TEST(ProgressFileSave, AnythingButARegularFileAtThePathIsRefusedAndLeftInPlace) {
    ScratchDir dir;
    auto path = dir / "progress.dat";
    fs::create_directory(path);
    // The file inside shows that the directory was neither emptied nor swapped for a new one.
    writeBytes(path / "inside", {1, 2, 3});
    auto saved = ProgressFile::save(path, record(kFirstRun));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("is a directory"), std::string::npos) << saved.error;
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(fileBytes(path / "inside"), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"progress.dat"});

    fs::remove_all(path);
    // Opening a pipe for writing normally blocks until a reader appears, so the refusal has to
    // come before any such open, or the test would hang.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    saved = ProgressFile::save(path, record(kFirstRun));
    EXPECT_NE(saved.error.find("is a named pipe"), std::string::npos) << saved.error;
    EXPECT_TRUE(fs::is_fifo(path));

    fs::remove(path);
    // The link is judged by its target, hence "is a device". The is_symlink check looks at the
    // link itself, which a rename onto the path would have replaced.
    fs::create_symlink("/dev/null", path);
    saved = ProgressFile::save(path, record(kFirstRun));
    EXPECT_NE(saved.error.find("is a device"), std::string::npos) << saved.error;
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"progress.dat"});
}

// Failure comes back in the result; an exception leaving save would fail the test.
TEST(ProgressFileSave, MissingDirectoryFailsWithoutThrowing) {
    ScratchDir dir;
    auto saved = ProgressFile::save(dir / "no-such-dir" / "progress.dat", record(kFirstRun));
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("no-such-dir"), std::string::npos) << saved.error;
}

// Before a fresh record is written over a file that cannot be read, that file
// is moved aside, so whatever it held is still there to recover.
class KeepAside : public ::testing::Test {
  protected:
    // The log is shared by the whole process, so lines from earlier tests would spoil the counts
    // below.
    void SetUp() override { engine::Log::clear(); }
    // rfind with position 0 matches only at the start of a name, so progress.dat itself is not
    // counted.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> found;
        for (auto& name : dir.entries())
            if (name.rfind("progress.dat.unreadable-", 0) == 0) found.push_back(name);
        return found;
    }
    // Must give the same UTC form as the kept files' names, or the collision test would occupy the
    // wrong ones. Time 0 gives "19700101T000000Z", 16 characters, well within the buffer.
    static std::string stamp(std::time_t t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
        return text;
    }
    ScratchDir dir;
    fs::path path = dir / "progress.dat";
};

TEST_F(KeepAside, MovesAnUnreadableFileAsideWithOneLogLine) {
    Bytes damaged = fileBytes(fixturePath("trunc-316.dat"));
    writeBytes(path, damaged);
    EXPECT_EQ(ProgressFile::keepUnreadableAside(path), ProgressFile::Aside::KeptAside);
    EXPECT_FALSE(fs::exists(path));
    auto aside = asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fileBytes(dir / aside[0]), damaged);
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_NE(engine::Log::lines()[0].find(aside[0]), std::string::npos);
    // The line carries the parser's reason as well as the new name.
    EXPECT_NE(engine::Log::lines()[0].find("MessageEnd"), std::string::npos);

    // The fresh record that follows goes to the usual name.
    ASSERT_TRUE(ProgressFile::save(path, record(kFirstRun)).ok);
    EXPECT_EQ(asideFiles().size(), 1u);
}

TEST_F(KeepAside, NeverOverwritesAnEarlierKeptFile) {
    // Take every name the next few seconds could produce.
    std::time_t now = std::time(nullptr);
    // Both ends are included, so four names are taken: now, now + 1, now + 2 and now + 3. The call
    // may thus slip into a later second and still meet a used name.
    for (std::time_t t = now; t <= now + 3; ++t)
        writeBytes(dir / ("progress.dat.unreadable-" + stamp(t)), {'o', 'l', 'd'});
    Bytes damaged = fileBytes(fixturePath("random-256.dat"));
    writeBytes(path, damaged);

    EXPECT_EQ(ProgressFile::keepUnreadableAside(path), ProgressFile::Aside::KeptAside);
    int olds = 0, kept = 0;
    for (auto& name : asideFiles()) {
        Bytes bytes = fileBytes(dir / name);
        if (bytes == Bytes{'o', 'l', 'd'}) ++olds;
        if (bytes == damaged) {
            ++kept;
            // A bare stamp ends in "Z", so "-2" can only be a suffix added because the plain name
            // was taken.
            EXPECT_EQ(name.substr(name.size() - 2), "-2") << name;
        }
    }
    EXPECT_EQ(olds, 4);
    EXPECT_EQ(kept, 1);
}

TEST_F(KeepAside, LeavesEverythingElseAlone) {
    struct Case {
        const char* name;
        bool present;
        Bytes contents;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"readable", true, fileBytes(fixturePath("flag-true.dat"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so the previous case's file has to go first; removing a
        // missing file is not an error.
        fs::remove(path);
        if (c.present) writeBytes(path, c.contents);
        // An empty file holds nothing to recover, so it is left in place like a missing or
        // readable one.
        EXPECT_EQ(ProgressFile::keepUnreadableAside(path), ProgressFile::Aside::Nothing);
        EXPECT_TRUE(asideFiles().empty());
        if (c.present) {
            EXPECT_EQ(fileBytes(path), c.contents);
        }
        // The log is cleared only in SetUp, so this also covers the cases already run.
        EXPECT_TRUE(engine::Log::lines().empty());
    }
}

} // namespace
