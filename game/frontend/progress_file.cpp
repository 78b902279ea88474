#include "game/frontend/progress_file.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string describeErrno(int error) {
    return std::strerror(error);
}

// Closes on every path out, so an early return never leaks a descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    // Closes now and reports whether the close itself went well: on some
    // file systems the last write errors only surface here.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    auto dir = path.parent_path();
    return dir.empty() ? std::filesystem::path(".") : dir;
}

// A rename is only durable once the directory holding it is on disk. Not
// every file system can sync a directory; the rename is done either way.
void syncDirectory(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// Renames without ever replacing an existing file; false with errno set.
bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing
    // name just the same.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return false;
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// What a thing that is not a regular file is, for messages.
std::string kindOf(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return "is a directory";
    if (S_ISFIFO(st.st_mode)) return "is a named pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
    if (S_ISSOCK(st.st_mode)) return "is a socket";
    return "is not a regular file";
}

// "<name>.tmp-<pid>-<n>", the names save() gives its temporary files; the pid
// when `entry` is one of them for `name`.
std::optional<pid_t> temporaryOwner(const std::string& entry, const std::string& name) {
    const std::string prefix = name + ".tmp-";
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    const std::string rest = entry.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return std::nullopt;
    if (rest.find_first_not_of("0123456789-") != std::string::npos ||
        rest.find('-', dash + 1) != std::string::npos || dash > 9)
        return std::nullopt;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

} // namespace

std::string ProgressFile::obstruction(const std::filesystem::path& path) noexcept {
    try {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            // Nothing there, or a link to nothing: a save makes the file.
            if (errno == ENOENT) return {};
            return "cannot be examined (" + describeErrno(errno) + ")";
        }
        return S_ISREG(st.st_mode) ? std::string() : kindOf(st) + ", not a regular file";
    } catch (...) {
        return "cannot be examined";
    }
}

int ProgressFile::removeStaleTemporaries(const std::filesystem::path& path) noexcept {
    int removed = 0;
    try {
        const std::string name = path.filename().string();
        if (name.empty()) return 0;
        std::error_code code;
        for (const auto& entry : std::filesystem::directory_iterator(directoryOf(path), code)) {
            const auto owner = temporaryOwner(entry.path().filename().string(), name);
            if (!owner) continue;
            // Another copy of the game may be saving right now; its file stays.
            if (*owner != ::getpid() && (::kill(*owner, 0) == 0 || errno != ESRCH)) continue;
            struct stat st;
            if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (::unlink(entry.path().c_str()) == 0) ++removed;
        }
    } catch (...) {
    }
    return removed;
}

ProgressFile::ReadResult ProgressFile::read(const std::filesystem::path& path) noexcept {
    try {
        auto failure = [&](Status status, const std::string& what) {
            return ReadResult{status, nullptr, path.string() + ": " + what};
        };
        // Non-blocking, so a FIFO at the path cannot hang the game.
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd) {
            int error = errno;
            if (error == ENOENT) return failure(Status::Missing, "no such file");
            return failure(Status::Unreadable, "cannot open it: " + describeErrno(error));
        }
        struct stat st;
        if (::fstat(fd.get(), &st) != 0)
            return failure(Status::Unreadable, "cannot examine it: " + describeErrno(errno));
        if (!S_ISREG(st.st_mode))
            return failure(Status::Unreadable, kindOf(st) + ", not a regular file");
        if (std::uintmax_t(st.st_size) > kMaxFileSize)
            return failure(Status::Unreadable, "is " + std::to_string(st.st_size) +
                                                   " bytes, far larger than any progress file");

        std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
        std::size_t done = 0;
        for (;;) {
            // One byte of room past the expected end tells a file that grew.
            if (done == bytes.size()) {
                if (bytes.size() >= kMaxFileSize)
                    return failure(Status::Unreadable, "grew beyond any progress file's size");
                bytes.resize(bytes.size() + 4096);
            }
            ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return failure(Status::Unreadable, "read failed: " + describeErrno(errno));
            }
            if (n == 0) break;
            done += std::size_t(n);
        }
        bytes.resize(done);
        if (bytes.empty()) return failure(Status::Empty, "the file is empty (no record saved)");

        auto decoded = readLevelData(bytes);
        if (!decoded.ok()) return failure(Status::Unreadable, decoded.error);
        return ReadResult{Status::Loaded, std::move(decoded.record), {}};
    } catch (...) {
        return ReadResult{Status::Unreadable, nullptr, "out of memory reading the progress file"};
    }
}

ProgressFile::Status ProgressFile::load(const std::filesystem::path& path,
                                        std::shared_ptr<LevelData>& data) noexcept {
    auto result = read(path);
    if (result.status == Status::Loaded) data = std::move(result.record);
    return result.status;
}

ProgressFile::SaveResult ProgressFile::save(const std::filesystem::path& path,
                                            const std::shared_ptr<LevelData>& data,
                                            std::string_view library) noexcept {
    std::filesystem::path temp;
    try {
        auto failure = [&](const std::string& what) {
            if (!temp.empty()) ::unlink(temp.c_str());
            return SaveResult{false, path.string() + ": " + what};
        };
        if (path.filename().empty()) return failure("names a directory, not a file");
        // A directory, pipe or device there is not ours to replace.
        if (std::string blocked = obstruction(path); !blocked.empty())
            return failure(blocked + "; leaving it in place");

        std::vector<std::uint8_t> bytes;
        if (data) bytes = writeLevelData(*data, library);

        // A new file keeps the old one's permissions, so a save never widens
        // or narrows who may read the player's progress.
        mode_t mode = 0666;
        struct stat old;
        bool hadOld = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
        if (hadOld) mode = old.st_mode & 07777;

        auto dir = directoryOf(path);
        static unsigned counter = 0;
        Fd fd;
        for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
            temp = dir / (path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                          std::to_string(++counter));
            fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (!fd) {
                int error = errno;
                if (error == EEXIST) continue;
                temp.clear(); // nothing was created
                return failure("cannot create a temporary file in " + dir.string() + ": " +
                               describeErrno(error));
            }
        }
        if (!fd) {
            temp.clear();
            return failure("cannot find a free temporary file name in " + dir.string());
        }
        if (hadOld) ::fchmod(fd.get(), mode); // the umask must not narrow it

        if (!writeAll(fd.get(), bytes)) return failure("write failed: " + describeErrno(errno));
        if (::fsync(fd.get()) != 0)
            return failure("flushing to disk failed: " + describeErrno(errno));
        if (!fd.close()) return failure("closing failed: " + describeErrno(errno));
        if (::rename(temp.c_str(), path.c_str()) != 0)
            return failure("cannot replace the file: " + describeErrno(errno));
        temp.clear();
        syncDirectory(dir);
        return SaveResult{true, {}};
    } catch (...) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return SaveResult{false, path.string() + ": out of memory while saving"};
    }
}

ProgressFile::Aside ProgressFile::keepUnreadableAside(const std::filesystem::path& path) noexcept {
    try {
        auto result = read(path);
        if (result.status != Status::Unreadable) return Aside::Nothing;

        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            engine::Log::warn("progress file ", path.string(),
                              " cannot be read and is not a plain file; leaving it alone (",
                              result.error, ")");
            return Aside::Failed;
        }
        std::string base = path.string() + ".unreadable-" + utcStamp();
        for (int n = 1; n <= 100; ++n) {
            std::filesystem::path target = n == 1 ? base : base + "-" + std::to_string(n);
            if (renameNoReplace(path, target)) {
                syncDirectory(directoryOf(path));
                engine::Log::warn("progress file cannot be read, kept it as ", target.string(),
                                  " (", result.error, ")");
                return Aside::KeptAside;
            }
            if (errno != EEXIST) {
                engine::Log::warn("progress file cannot be read and could not be kept aside: ",
                                  describeErrno(errno), " (", result.error, ")");
                return Aside::Failed;
            }
        }
        engine::Log::warn("progress file cannot be read and could not be kept aside: every name ",
                          base, "[-n] is taken (", result.error, ")");
        return Aside::Failed;
    } catch (...) {
        return Aside::Failed;
    }
}
