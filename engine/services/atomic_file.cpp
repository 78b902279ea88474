#include "engine/services/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string describe(int error) {
    return std::strerror(error);
}

// Closes on every path out, so an early return never leaks a descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now and reports whether the close itself went well: on some
    // file systems the last write errors only surface here.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int fd_;
};

const std::string kTempMark = ".tmp-";

std::filesystem::path folderOf(const std::filesystem::path& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

int examine(const std::filesystem::path& path, struct stat& st, LinkAtPath link) {
    return link == LinkAtPath::CountsAsItsTarget ? ::stat(path.c_str(), &st)
                                                 : ::lstat(path.c_str(), &st);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The pid in "<name>.tmp-<pid>-<n>" (both numbers plain digits), when `entry`
// is one of writeFileAtomically's temporary names for `name`.
std::optional<pid_t> temporaryOwner(const std::string& entry, const std::string& name) {
    const std::string prefix = name + kTempMark;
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
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

} // namespace

std::string fileKind(unsigned mode) {
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISLNK(mode)) return "is a symbolic link";
    return "is not a regular file";
}

std::string fileObstruction(const std::filesystem::path& path, LinkAtPath link) noexcept {
    try {
        struct stat st {};
        if (examine(path, st, link) != 0) {
            // Nothing there, or a followed link to nothing: a save makes the file.
            if (errno == ENOENT) return {};
            return "cannot be examined (" + describe(errno) + ")";
        }
        return S_ISREG(st.st_mode) ? std::string() : fileKind(st.st_mode) + ", not a regular file";
    } catch (...) {
        return "cannot be examined";
    }
}

AtomicWrite writeFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes, LinkAtPath link) noexcept {
    std::filesystem::path temp;
    auto failure = [&](const std::string& what) {
        if (!temp.empty()) ::unlink(temp.c_str());
        try {
            return AtomicWrite{false, path.string() + ": " + what};
        } catch (...) {
            return AtomicWrite{false, {}};
        }
    };
    try {
        if (path.filename().empty()) return failure("names a directory, not a file");
        // A directory, pipe or device there is not ours to replace.
        if (std::string blocked = fileObstruction(path, link); !blocked.empty())
            return failure(blocked + "; leaving it in place");

        // The new file keeps the old one's permissions, so a save never widens
        // or narrows who may read it.
        mode_t mode = 0666; // narrowed by the umask for a new file
        struct stat old {};
        const bool hadOld = examine(path, old, link) == 0 && S_ISREG(old.st_mode);
        if (hadOld) mode = old.st_mode & 07777;

        const std::filesystem::path dir = folderOf(path);
        static unsigned counter = 0;
        Fd fd;
        for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
            temp = dir / (path.filename().string() + kTempMark + std::to_string(::getpid()) + "-" +
                          std::to_string(++counter));
            fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (!fd && errno != EEXIST) {
                const int error = errno;
                temp.clear(); // nothing was made
                return failure("cannot create a temporary file in " + dir.string() + ": " +
                               describe(error));
            }
        }
        if (!fd) {
            temp.clear();
            return failure("cannot find a free temporary file name in " + dir.string());
        }
        if (hadOld) ::fchmod(fd.get(), mode); // the umask must not narrow an old file's permissions

        if (!writeAll(fd.get(), bytes)) return failure("write failed: " + describe(errno));
        if (::fsync(fd.get()) != 0) return failure("flushing to disk failed: " + describe(errno));
        if (!fd.close()) return failure("closing failed: " + describe(errno));
        if (::rename(temp.c_str(), path.c_str()) != 0)
            return failure("cannot replace the file: " + describe(errno));
        temp.clear();
        // The rename is durable only once the folder is on disk too. Not every
        // file system can flush a folder; the file is replaced either way.
        Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder) ::fsync(folder.get());
        return AtomicWrite{true, {}};
    } catch (...) {
        return failure("out of memory while saving");
    }
}

void failWritesPastTheSizeLimit() noexcept {
    std::signal(SIGXFSZ, SIG_IGN);
}

KeptAside keepAside(const std::filesystem::path& path, const std::string& tag) noexcept {
    try {
        const std::string base = path.string() + tag + utcStamp();
        for (int n = 1; n <= 100; ++n) {
            std::filesystem::path target = n == 1 ? base : base + "-" + std::to_string(n);
            if (renameNoReplace(path, target)) {
                Fd folder(::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                if (folder) ::fsync(folder.get());
                return KeptAside{true, std::move(target), {}};
            }
            if (errno != EEXIST) return KeptAside{false, {}, describe(errno)};
        }
        return KeptAside{false, {}, "every name " + base + "[-n] is taken"};
    } catch (...) {
        return KeptAside{false, {}, "out of memory"};
    }
}

int removeStaleTemporaries(const std::filesystem::path& path, OwnTemporaries own) noexcept {
    int removed = 0;
    try {
        const std::string name = path.filename().string();
        if (name.empty()) return 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folderOf(path), ec)) {
            const auto owner = temporaryOwner(entry.path().filename().string(), name);
            if (!owner || *owner <= 0) continue;
            const bool ours = *owner == ::getpid();
            // Another run may be saving right now (or one we may not signal);
            // its file stays.
            if (!(ours && own == OwnTemporaries::Removed) &&
                (::kill(*owner, 0) == 0 || errno != ESRCH))
                continue;
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (::unlink(entry.path().c_str()) == 0) ++removed;
        }
    } catch (...) {
    }
    return removed;
}

} // namespace engine
