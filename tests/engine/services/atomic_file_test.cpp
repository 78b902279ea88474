/*
 * Checks writing a file in one step through a temporary beside it, and clearing away temporaries
 * that a dead process left. Each test works in its own directory and looks at the result with
 * plain file calls. A refused write must report an error and leave what stood at the path as it
 * was.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "engine/services/atomic_file.h"
#include "temp_dir.h"

using namespace engine;
using engine::testing::TempDir;

namespace {
// A file that cannot be opened reads as an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
const std::vector<std::uint8_t> kBytes = {'r', 'i', 'd', 'e'};
} // namespace

TEST(AtomicFile, ReplacesARegularFileKeepingItsPermissionsAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir / "best.ghost";
    { std::ofstream(file) << "old"; }
    ::chmod(file.c_str(), 0600);
    const AtomicWrite w = writeFileAtomically(file, kBytes);
    ASSERT_TRUE(w.ok) << w.error;
    EXPECT_EQ(slurp(file), "ride");
    struct stat st {};
    ::stat(file.c_str(), &st);
    // The mask drops the file type bits that st_mode also holds. Mode 0600 is checked because a
    // newly created file would often get a wider one.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // Just the file itself; a leftover temporary would make it two.
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, LeavesAnythingButARegularFileAloneAndSaysSo) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    // Opening a pipe for writing can block until a reader comes, so it has to be recognised
    // beforehand.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe"}) {
        const AtomicWrite w = writeFileAtomically(dir / name, kBytes);
        EXPECT_FALSE(w.ok) << name;
        EXPECT_NE(w.error.find(name), std::string::npos) << w.error;
        EXPECT_NE(w.error.find("not a regular file"), std::string::npos) << w.error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "pipe"));
    EXPECT_FALSE(writeFileAtomically(dir / "missing" / "file", kBytes).ok);
}

TEST(AtomicFile, ALinkIsRefusedOrReplacedAsAskedAndItsTargetIsNeverWritten) {
    TempDir dir;
    { std::ofstream(dir / "real") << "old"; }
    std::filesystem::create_symlink(dir / "real", dir / "link");
    std::filesystem::create_symlink("/dev/null", dir / "device");
    // Without a third argument a link is refused, even when its target is a regular file.
    const AtomicWrite refused = writeFileAtomically(dir / "link", kBytes);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.error.find("is a symbolic link"), std::string::npos) << refused.error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));

    // Now the target's kind decides, and a device is refused just as it would be without the link.
    const AtomicWrite followed =
        writeFileAtomically(dir / "device", kBytes, LinkAtPath::CountsAsItsTarget);
    EXPECT_NE(followed.error.find("is a device"), std::string::npos) << followed.error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "device"));

    // The target is a regular file, so the write goes ahead, but the new file takes the place of
    // the link and the old target keeps its text.
    ASSERT_TRUE(writeFileAtomically(dir / "link", kBytes, LinkAtPath::CountsAsItsTarget).ok);
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "link"));
    EXPECT_EQ(slurp(dir / "link"), "ride");
    EXPECT_EQ(slurp(dir / "real"), "old");
}

TEST(AtomicFile, RemovesOnlyTheTemporariesOfProcessesThatAreGone) {
    TempDir dir;
    const auto file = dir / "best.ghost";
    // 4194999 is above the largest pid Linux hands out; our own pid is alive.
    const std::string gone = "best.ghost.tmp-4194999-3",
                      mine = "best.ghost.tmp-" + std::to_string(::getpid()) + "-1";
    // Each name misses one part of the pattern: a numeric pid, a numeric counter, any counter at
    // all, or the right file name.
    const std::vector<std::string> foreign = {"best.ghost.tmp-x-1", "best.ghost.tmp-4194999-x",
                                              "best.ghost.tmp-4194999-", "other.tmp-4194999-1"};
    for (const std::string& name : {gone, mine})
        std::ofstream(dir / name) << "partial";
    for (const std::string& name : foreign)
        std::ofstream(dir / name) << "not ours";
    // The result is the number of files removed: only the one whose process is gone.
    EXPECT_EQ(removeStaleTemporaries(file), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / gone));
    EXPECT_TRUE(std::filesystem::exists(dir / mine));
    // At start nothing of this run is being saved: a temporary with our pid
    // is an earlier run's.
    EXPECT_EQ(removeStaleTemporaries(file, OwnTemporaries::Removed), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / mine));
    for (const std::string& name : foreign)
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
}
