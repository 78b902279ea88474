/*
 * Checks the store that keeps a game's settings in an SQLite file. Opening reads the file; after
 * that the getters answer from memory, and each setter that changes something commits it before
 * returning. The tests therefore reopen the store, or read the file's bytes directly, to see what
 * was really saved. When the file cannot be used or written, the store must go on working, say so
 * in the log once, and leave the old data intact. The last test goes through the global access
 * point that holds one installed store.
 */
#include "engine/services/preferences.h"

#include "engine/core/log.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <climits>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using engine::Log;
using engine::PreferenceStore;
using engine::testing::TempDir;
namespace fs = std::filesystem;

// Binary mode keeps every byte as it is; a missing file gives an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// SQLite raises the big-endian counter at offset 24 of the file header every time it
// commits a write in rollback-journal mode. Reading it from the file tells us, from
// outside the store, whether anything at all was written.
std::uint32_t fileChangeCounter(const fs::path& file) {
    const std::string bytes = readBytes(file);
    // The counter fills bytes 24 to 27, so a shorter file has none. The caller asserts that its
    // first reading is above 0, which catches this case.
    if (bytes.size() < 28) return 0;
    std::uint32_t counter = 0;
    // Highest byte first: 0, 0, 1, 2 gives 1 * 256 + 2 = 258. The cast matters because a plain
    // char of 0x80 or more may be negative and would then set all the higher bits.
    for (int i = 24; i < 28; ++i)
        counter = counter << 8 | static_cast<unsigned char>(bytes[i]);
    return counter;
}

// Finds the files moved aside by the marker in their names. The order is whatever the directory
// gives, so callers should rely on the count or on there being just one.
std::vector<fs::path> corruptCopies(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

class PreferenceStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::clear(); }
    // Each call gives a new store on the same file. Used as a temporary, as in
    // open()->deleteAll(), it is closed again at the end of the statement.
    std::unique_ptr<PreferenceStore> open() { return PreferenceStore::open(dir.path()); }
    // Must match the name the store itself chooses; the first test compares the two.
    fs::path file() const { return dir / "prefs.sqlite3"; }

    TempDir dir;
};

TEST_F(PreferenceStoreTest, OpensAPersistentStoreQuietly) {
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_EQ(store->file(), file());
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_TRUE(Log::lines().empty());

    // A store that was never meant to have a file reports an empty path, unlike one that failed to
    // open its file.
    auto memory = PreferenceStore::inMemory();
    EXPECT_FALSE(memory->isPersistent());
    EXPECT_TRUE(memory->file().empty());
}

TEST_F(PreferenceStoreTest, AbsentKeysReadZeroAndEmpty) {
    auto store = open();
    EXPECT_EQ(store->getInt("CurrentLevel"), 0);
    EXPECT_EQ(store->getFloat("PlayerX"), 0.0f);
    EXPECT_EQ(store->getString("PlayerName"), "");
    EXPECT_FALSE(store->hasKey("CurrentLevel"));
    // Looking a key up must not create it.
    EXPECT_FALSE(open()->hasKey("CurrentLevel"));
}

TEST_F(PreferenceStoreTest, KeysAreCaseSensitive) {
    {
        // The inner scope closes this store, so the checks after it read what the file holds.
        auto store = open();
        store->setInt("GameEnd", 1);
        EXPECT_EQ(store->getInt("gameEnd"), 0);
        store->setInt("gameEnd", 2);
        EXPECT_EQ(store->getInt("GameEnd"), 1);
    }
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("GameEnd"), 1);
    EXPECT_EQ(reopened->getInt("gameEnd"), 2);
    EXPECT_EQ(reopened->getInt("GAMEEND"), 0);
}

// A value of each type; setting one over another replaces it, and the getters of the
// other types then read their defaults.
struct Typed {
    const char* name;
    // Writes the value under the name "key"; the three fields below are what each getter must then
    // return.
    std::function<void(PreferenceStore&)> set;
    int asInt;
    float asFloat;
    std::string asString;
};

// The list is built once and returned by reference, so an element has the same address in every
// loop. The test that pairs the types relies on this to skip a type paired with itself.
const std::vector<Typed>& typedValues() {
    static const std::vector<Typed> values = {
        {"int", [](PreferenceStore& s) { s.setInt("key", 7); }, 7, 0.0f, ""},
        {"float", [](PreferenceStore& s) { s.setFloat("key", 2.5f); }, 0, 2.5f, ""},
        {"string", [](PreferenceStore& s) { s.setString("key", "seven"); }, 0, 0.0f, "seven"},
    };
    return values;
}

// Asks all three getters, so a value left behind under its former type would show.
void expectReads(const PreferenceStore& store, const Typed& value, const std::string& when) {
    SCOPED_TRACE(std::string(value.name) + ", " + when);
    EXPECT_TRUE(store.hasKey("key"));
    EXPECT_EQ(store.getInt("key"), value.asInt);
    EXPECT_EQ(store.getFloat("key"), value.asFloat);
    EXPECT_EQ(store.getString("key"), value.asString);
}

TEST_F(PreferenceStoreTest, EachTypeReadsOnlyThroughItsOwnGetter) {
    for (const Typed& value : typedValues()) {
        // Three separate stores in a row: one clears, one writes, one reads, so the value can only
        // have come through the file.
        open()->deleteAll();
        value.set(*open());
        expectReads(*open(), value, "after reopening");
    }
}

TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
    for (const Typed& first : typedValues())
        for (const Typed& second : typedValues()) {
            // Leaves the six ordered pairs of different types.
            if (&first == &second) continue;
            SCOPED_TRACE(std::string(first.name) + " then " + second.name);
            {
                auto store = open();
                store->deleteAll();
                first.set(*store);
                second.set(*store);
                // Checked before closing and again after reopening, since the copy in memory and
                // the row in the file could differ.
                expectReads(*store, second, "in memory");
            }
            expectReads(*open(), second, "after reopening");
        }
}

TEST_F(PreferenceStoreTest, IntegersAndFloatsReadBackExactlyAfterReopening) {
    // Both ends of the int range show that nothing is cut or changes sign on its way through the
    // database.
    const std::vector<int> ints = {INT_MIN, -1, 0, 1, 19, INT_MAX};
    // Bit patterns, so -0.0 and every NaN are checked for what they are.
    const std::vector<std::uint32_t> floats = {
        std::bit_cast<std::uint32_t>(0.0f),
        std::bit_cast<std::uint32_t>(-0.0f),
        std::bit_cast<std::uint32_t>(1.0f / 3.0f),
        std::bit_cast<std::uint32_t>(-123.456f),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::denorm_min()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::max()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()),
        std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::infinity()),
        0x7FC00000u, // quiet NaN
        0x7FC12345u, // NaN with a payload
        0xFFC00001u, // negative NaN
    };
    {
        auto store = open();
        for (std::size_t i = 0; i < ints.size(); ++i)
            store->setInt("int" + std::to_string(i), ints[i]);
        for (std::size_t i = 0; i < floats.size(); ++i)
            store->setFloat("float" + std::to_string(i), std::bit_cast<float>(floats[i]));
    }
    auto store = open();
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(store->getInt("int" + std::to_string(i)), ints[i]) << "case " << i;
    // Compared as bits, because a NaN is unequal even to itself and -0.0 equals 0.0 under ==.
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store->getFloat("float" + std::to_string(i))),
                  floats[i])
            << "case " << i;
    EXPECT_TRUE(Log::lines().empty());
}

// Text a player or a designer could put in a key or a value. None of it may change
// what SQL runs, and every byte must come back.
std::vector<std::string> awkwardTexts() {
    std::string longAscii, longUtf8;
    // Counts upwards, "0,1,2,", until there are at least 102400 characters. A shifted or missing
    // piece would show, which one repeated letter would hide.
    for (int i = 0; longAscii.size() < 100 * 1024; ++i)
        longAscii += std::to_string(i) + ",";
    // Characters of one to four bytes, so the text's length in bytes differs from its length in
    // characters.
    while (longUtf8.size() < 100 * 1024)
        longUtf8 += "Hufschlag 🐎 ü ñ 日本 ";
    return {
        "",
        "plain",
        "'); DROP TABLE prefs; --",
        "x' OR '1'='1",
        "\"double\" and 'single' quotes",
        "?1 ?2 :key @key $key %s %n",
        "ümlaut ñ 日本語 🐎",
        "line one\nline two\r\nline three\n",
        "tab\tand\\backslash",
        longAscii,
        longUtf8,
    };
}

TEST_F(PreferenceStoreTest, ArbitraryKeysAndValuesRoundTrip) {
    const auto texts = awkwardTexts();
    {
        auto store = open();
        // An ordinary row that would vanish if one of the texts ran as SQL and dropped the table.
        store->setInt("sentinel", 42);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            store->setString("value" + std::to_string(i), texts[i]);
            // The same text serves as a key too. The value starts at 1 because 0 is what an absent
            // key reads, so a lost key cannot pass.
            store->setInt(texts[i], static_cast<int>(i) + 1);
        }
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(store->getString("value" + std::to_string(i)), texts[i]) << "case " << i;
            EXPECT_EQ(store->getInt(texts[i]), static_cast<int>(i) + 1) << "case " << i;
        }
    }
    auto store = open();
    EXPECT_EQ(store->getInt("sentinel"), 42);
    // The same checks again, this time on what was loaded from the file.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(store->getString("value" + std::to_string(i)), texts[i]) << "case " << i;
        EXPECT_EQ(store->getInt(texts[i]), static_cast<int>(i) + 1) << "case " << i;
    }
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(PreferenceStoreTest, DeletionsAreDurable) {
    {
        auto store = open();
        store->setInt("a", 1);
        store->setFloat("b", 2.0f);
        store->setString("c", "three");
        store->deleteKey("b");
        // Deleting a key that does not exist is allowed and leaves the others alone.
        store->deleteKey("not there");
        EXPECT_FALSE(store->hasKey("b"));
    }
    {
        auto store = open();
        EXPECT_TRUE(store->hasKey("a"));
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getString("c"), "three");
        store->deleteAll();
        EXPECT_FALSE(store->hasKey("a"));
    }
    // A third store, to see that clearing everything reached the file as well.
    auto store = open();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("c"));
}

// The child commits a change and dies without closing anything: no destructor, no
// exit handlers, nothing left in a buffer. Whatever the setter did before returning
// is all the parent can find.
struct AbruptEnd {
    const char* name;
    // A plain function pointer is enough, as the lambdas capture nothing.
    void (*end)();
};

TEST_F(PreferenceStoreTest, AChangeIsOnDiskWhenTheSetterReturns) {
    // SIGKILL cannot be caught, and _exit skips destructors and exit handlers, so neither gives
    // the store a chance to save late.
    const AbruptEnd ends[] = {
        {"killed", [] { raise(SIGKILL); }},
        {"exits without cleanup", [] { _exit(0); }},
    };
    for (const AbruptEnd& end : ends) {
        SCOPED_TRACE(end.name);
        // Without this the second round could find the first round's values and pass without
        // saving anything. The temporary store is also closed before the fork, as an SQLite
        // connection must not be carried into a child.
        open()->deleteAll();
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            auto store = open();
            store->setInt("coins", 1234);
            store->setFloat("PlayerX", -7.25f);
            store->setString("PlayerName", "Ayla");
            end.end();
            _exit(3); // not reached
        }
        int status = 0;
        // The file is examined only once the child is really dead.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Status 3 means that the child outlived its own end, so the round would prove nothing.
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3);

        auto store = open();
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->getInt("coins"), 1234);
        EXPECT_EQ(store->getFloat("PlayerX"), -7.25f);
        EXPECT_EQ(store->getString("PlayerName"), "Ayla");
    }
}

TEST_F(PreferenceStoreTest, UnchangedValuesAreNotRewritten) {
    auto store = open();
    store->setInt("setTexture", 3);
    store->setFloat("PlayerX", 0.0f);
    // A NaN never equals itself, so a store that compared floats with == would write it again
    // every time.
    store->setFloat("nan", std::bit_cast<float>(0x7FC12345u));
    store->setString("PlayerName", "Ayla");
    // Taken after the first writes, so from here on any rise is a new commit.
    const std::uint32_t before = fileChangeCounter(file());
    ASSERT_GT(before, 0u);

    // The shop writes its key every frame; none of this may reach the file.
    for (int frame = 0; frame < 50; ++frame) {
        store->setInt("setTexture", 3);
        store->setFloat("PlayerX", 0.0f);
        store->setFloat("nan", std::bit_cast<float>(0x7FC12345u));
        store->setString("PlayerName", "Ayla");
        store->deleteKey("never set");
    }
    // One exact comparison covers all 50 rounds: a single needless commit would raise the counter.
    EXPECT_EQ(fileChangeCounter(file()), before);

    // The witness does see real changes, one commit each; -0.0 is a change from 0.0.
    store->setInt("setTexture", 4);
    EXPECT_EQ(fileChangeCounter(file()), before + 1);
    // The two zeros are equal under ==, so this change is noticed only if the bits are compared.
    store->setFloat("PlayerX", -0.0f);
    EXPECT_EQ(fileChangeCounter(file()), before + 2);
    // Replacing a float by a string under one key must be a single commit, not a deletion followed
    // by an insertion.
    store->setString("PlayerX", "");
    EXPECT_EQ(fileChangeCounter(file()), before + 3);

    store->deleteAll();
    const std::uint32_t cleared = fileChangeCounter(file());
    // There is nothing left to delete, so the second call must not write.
    store->deleteAll();
    EXPECT_EQ(fileChangeCounter(file()), cleared);
}

TEST_F(PreferenceStoreTest, AFailedWriteIsLoggedAndTheGameGoesOnInMemory) {
    auto store = open();
    store->setInt("coins", 10);
    store->setString("PlayerName", "Ayla");
    // Reads come from memory, so nothing is lost when the file goes away under us.
    ASSERT_TRUE(fs::remove(file()));
    Log::clear();

    store->setInt("coins", 20);
    // One failed write, one line, which names both the file and the key.
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::count(file().string()), 1u);
    EXPECT_EQ(Log::count("\"coins\""), 1u);
    // The new value holds for the rest of the run although it could not be saved.
    EXPECT_EQ(store->getInt("coins"), 20);
    EXPECT_EQ(store->getString("PlayerName"), "Ayla");
}

// Files SQLite cannot use. Each must be moved aside untouched, not overwritten.
struct BadFile {
    const char* name;
    // Builds the damaged file at the given path; some cases first let a real store create it in
    // the directory.
    std::function<void(const fs::path& dir, const fs::path& file)> make;
};

TEST_F(PreferenceStoreTest, ACorruptDatabaseIsMovedAsideAndAFreshOneKeepsWhatTheRunEarns) {
    const BadFile cases[] = {
        {"garbage bytes",
         [](const fs::path&, const fs::path& file) {
             std::string bytes;
             // A fixed pattern rather than random bytes, so every run sees the same file: i = 0
             // gives 11, i = 1 gives 48.
             for (int i = 0; i < 5000; ++i)
                 bytes += static_cast<char>((i * 37 + 11) % 251);
             writeBytes(file, bytes);
         }},
        {"a real database with a damaged page",
         [](const fs::path& dir, const fs::path& file) {
             {
                 auto store = PreferenceStore::open(dir);
                 // Enough rows to spread over several pages; the size check below makes sure of
                 // it.
                 for (int i = 0; i < 200; ++i)
                     store->setString("key" + std::to_string(i), std::string(50, 'x'));
             }
             std::string bytes = readBytes(file);
             ASSERT_GT(bytes.size(), 3u * 4096);
             // Overwrites the second page, assuming pages of 4096 bytes. The first page keeps its
             // header, so the file still looks like a database.
             for (std::size_t i = 4096; i < 2 * 4096; ++i)
                 bytes[i] = '\xA5';
             writeBytes(file, bytes);
         }},
        // Every value still reads, but the list of free pages the next write would use
        // is garbage: only a check of the whole file finds it.
        {"a database with a damaged list of free pages",
         [](const fs::path& dir, const fs::path& file) {
             {
                 auto store = PreferenceStore::open(dir);
                 for (int i = 0; i < 200; ++i)
                     store->setString("key" + std::to_string(i), std::string(50, 'x'));
                 // Deleting the rows leaves their pages on the free list, and the one value set
                 // afterwards gives the store something it can still read.
                 store->deleteAll();
                 store->setInt("coins", 1);
             }
             std::string bytes = readBytes(file);
             std::uint32_t trunk = 0; // big-endian page number of the first freelist page
             for (int i = 32; i < 36; ++i)
                 trunk = trunk << 8 | static_cast<unsigned char>(bytes[i]);
             // 0 would mean that there is no free list, and page 1 holds the file header.
             ASSERT_GT(trunk, 1u);
             // Pages are numbered from 1, so page 3, for example, covers bytes 8192 to 12287.
             for (std::size_t i = (trunk - 1) * 4096; i < trunk * 4096; ++i)
                 bytes[i] = '\x5A';
             writeBytes(file, bytes);
         }},
        // A sound database, but not one of ours: its prefs table has other columns,
        // so no value of ours could ever be saved in it.
        {"a database with a prefs table of another shape",
         [](const fs::path&, const fs::path& file) {
             // Made with SQLite directly, since the store would create the table with its own
             // columns.
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db,
                                    "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.name);
        // A new directory for each case, so that the copies counted below come from this case
        // alone.
        TempDir here;
        const fs::path file = here / "prefs.sqlite3";
        bad.make(here.path(), file);
        // Read before the store opens the file, to compare with the copy that was moved aside.
        const std::string original = readBytes(file);
        Log::clear();

        auto store = PreferenceStore::open(here.path());
        EXPECT_TRUE(store->isPersistent());
        ASSERT_EQ(Log::lines().size(), 1u);
        EXPECT_EQ(Log::count(file.string()), 1u);
        EXPECT_EQ(Log::count(".corrupt-"), 1u);
        EXPECT_EQ(Log::count("fresh"), 1u);

        const auto copies = corruptCopies(here.path());
        ASSERT_EQ(copies.size(), 1u);
        // The damaged data must survive byte for byte under its new name.
        EXPECT_EQ(readBytes(copies[0]), original);

        // What the run earns from here on is on disk.
        store->setInt("coins", 2050);
        EXPECT_EQ(store->getInt("coins"), 2050);
        // Closes the file, so that the next open stands for a new run.
        store.reset();

        // The next run finds it and says nothing.
        Log::clear();
        auto next = PreferenceStore::open(here.path());
        EXPECT_TRUE(next->isPersistent());
        EXPECT_EQ(next->getInt("coins"), 2050);
        EXPECT_TRUE(Log::lines().empty());
        // Still one copy: the fresh database was accepted and not moved aside in its turn.
        EXPECT_EQ(corruptCopies(here.path()).size(), 1u);
    }
}

// Runs `body` in a child process as a user who owns nothing here (root reads and
// writes any file, so a read-only file only shows as another user), and returns
// what it printed to the pipe.
std::string asAnotherUser(const std::function<std::string()>& body) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        ::close(out[0]);
        // The group goes first, because after giving up root's user id the process may no longer
        // change it. A run that is not root stays as it is, since file permissions already bind
        // it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(3);
        const std::string said = body();
        const ssize_t n = ::write(out[1], said.data(), said.size());
        // Reports success only if the whole text went into the pipe.
        _exit(n == static_cast<ssize_t>(said.size()) ? 0 : 4);
    }
    ::close(out[1]);
    std::string said;
    char buffer[512];
    // Ends when read returns 0, which happens only after all write ends are closed; that is why
    // the parent closed its own above. Reading comes before waiting, so a child with more text
    // than the pipe can hold does not block for good.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Covers a child killed by a signal as well as the exit codes 3 and 4 above.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the child failed";
    return said;
}

TEST_F(PreferenceStoreTest, AReadOnlyDatabaseIsReadAndChangesStayInMemory) {
    {
        auto store = open();
        store->setInt("coins", 8850);
        store->setString("PlayerName", "Ayla");
    }
    const std::string before = readBytes(file());
    // The file may be read but not written, and so may its directory (a file
    // alone would still be refused when its directory takes a journal).
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // The child works on its own copy of memory, so the parent cannot look at its store or log.
    // Everything to be checked is joined into one line, here 8850|Ayla|8950|1| and then the log
    // line.
    const std::string said = asAnotherUser([&] {
        Log::clear();
        auto store = open();
        const int coins = store->getInt("coins");
        store->setInt("coins", coins + 100);
        return std::to_string(coins) + "|" + store->getString("PlayerName") + "|" +
               std::to_string(store->getInt("coins")) + "|" + std::to_string(Log::lines().size()) +
               "|" + (Log::lines().empty() ? std::string() : Log::lines()[0]);
    });
    // Removing entries from a directory needs write permission on it, so the owner gets it back
    // before the fixture is torn down.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    // If the middle part is missing, find returns npos and substr gives the whole text, so the
    // comparison fails and the message shows what came back.
    EXPECT_EQ(said.substr(0, said.find("|Ayla|8950|1|")), "8850") << said;
    EXPECT_NE(said.find(file().string()), std::string::npos) << said;
    EXPECT_NE(said.find("will not be kept"), std::string::npos) << said;
    EXPECT_EQ(readBytes(file()), before) << "the file is left as it was";
}

TEST_F(PreferenceStoreTest, AnEmptyFileIsAFreshDatabase) {
    // SQLite takes a file of length zero for a new database, so it must not count as corrupt.
    writeBytes(file(), "");
    auto store = open();
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_TRUE(corruptCopies(dir.path()).empty());
}

TEST_F(PreferenceStoreTest, AnUnwritableDirectoryGivesAWorkingInMemoryStore) {
    // A file in the place of a parent directory stops even root, whom permissions would not.
    writeBytes(dir / "blocker", "a file where the data directory should be");
    const fs::path data = dir / "blocker" / "hoofbeat";

    auto store = PreferenceStore::open(data);
    EXPECT_FALSE(store->isPersistent());
    // The store still names the file it wanted, although it does not use it.
    EXPECT_EQ(store->file(), data / "prefs.sqlite3");
    ASSERT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::count((data / "prefs.sqlite3").string()), 1u);

    store->setInt("coins", 3);
    store->setString("PlayerName", "Ayla");
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(store->getString("PlayerName"), "Ayla");
    EXPECT_EQ(Log::lines().size(), 1u) << "in-memory changes log nothing more";
}

// A relative data directory whose name starts with "file:" is a folder like any
// other, not a URI that sends SQLite to some other file.
TEST_F(PreferenceStoreTest, ADirectoryNamedLikeAUriIsAPlainPath) {
    TempDir elsewhere;
    PreferenceStore::open(elsewhere.path())->setInt("coins", 7);
    // The working directory belongs to the whole process, so it is remembered here and restored at
    // the end.
    const fs::path cwd = fs::current_path();
    fs::current_path(dir.path());
    // Gives a path like file:/tmp/x, which is relative because it does not begin with a slash.
    // Read as a URI it would lead to the other directory's database and the value 7.
    const fs::path relative = "file:" + elsewhere.path().string();
    {
        auto store = PreferenceStore::open(relative);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(store->getInt("coins"), 0) << "read another directory's store";
        store->setInt("coins", 9);
    }
    // Neither store may have touched the other's value.
    EXPECT_EQ(PreferenceStore::open(elsewhere.path())->getInt("coins"), 7);
    EXPECT_EQ(PreferenceStore::open(relative)->getInt("coins"), 9);
    EXPECT_TRUE(fs::exists(dir / relative / "prefs.sqlite3"));
    fs::current_path(cwd);
}

TEST_F(PreferenceStoreTest, PrefsUseTheInstalledStore) {
    // Installing null puts a store in memory in place, so the global functions work without a
    // file.
    engine::Prefs::install(nullptr);
    EXPECT_FALSE(engine::Prefs::store().isPersistent());

    // The installed store is handed over, and from here on the global functions own it.
    engine::Prefs::install(open());
    engine::Prefs::setInt("coins", 99);
    engine::Prefs::setFloat("PlayerY", 1.5f);
    engine::Prefs::setString("PlayerName", "Ayla");
    EXPECT_EQ(engine::Prefs::getInt("coins"), 99);
    engine::Prefs::install(nullptr); // closes the database
    // The store that took its place starts empty, so nothing carries over from the closed one.
    EXPECT_EQ(engine::Prefs::getInt("coins"), 0);

    // Opened separately, to show that the global functions wrote to the file.
    auto store = open();
    EXPECT_EQ(store->getInt("coins"), 99);
    EXPECT_EQ(store->getFloat("PlayerY"), 1.5f);
    EXPECT_EQ(store->getString("PlayerName"), "Ayla");
}

} // namespace
