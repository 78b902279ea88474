#include "engine/services/atomic_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string describe(int error) {
    return std::strerror(error);
}

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

const std::string kTempMark = ".tmp-";

} // namespace

AtomicWrite writeFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) noexcept {
    std::filesystem::path temp;
    auto failure = [&](std::string what) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return AtomicWrite{false, path.string() + ": " + what};
    };
    try {
        if (path.filename().empty()) return failure("names a folder, not a file");
        mode_t mode = 0666; // narrowed by the umask for a new file
        bool hadOld = false;
        struct stat old {};
        if (::lstat(path.c_str(), &old) == 0) {
            hadOld = true;
            if (!S_ISREG(old.st_mode))
                return failure("is not a regular file; it is left as it is and nothing is saved");
            mode = old.st_mode & 07777;
        } else if (errno != ENOENT) {
            return failure("cannot be examined: " + describe(errno));
        }

        const std::filesystem::path dir =
            path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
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
            return failure("no free temporary file name in " + dir.string());
        }
        if (hadOld) ::fchmod(fd.get(), mode); // the umask must not narrow an old file's permissions

        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return failure("writing failed: " + describe(errno));
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0) return failure("flushing to disk failed: " + describe(errno));
        if (!fd.close()) return failure("closing failed: " + describe(errno));
        if (::rename(temp.c_str(), path.c_str()) != 0)
            return failure("cannot replace the file: " + describe(errno));
        temp.clear();
        // The rename is durable only once the folder is on disk too.
        Fd folder(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder) ::fsync(folder.get());
        return AtomicWrite{true, {}};
    } catch (...) {
        return failure("out of memory while saving");
    }
}

int removeStaleTemporaries(const std::filesystem::path& path) noexcept {
    int removed = 0;
    try {
        const std::filesystem::path dir =
            path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
        const std::string prefix = path.filename().string() + kTempMark;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            // "<pid>-<n>": only a temporary file of a process that is gone is stale.
            const std::string rest = name.substr(prefix.size());
            const std::size_t dash = rest.find('-');
            if (dash == std::string::npos || dash == 0) continue;
            long pid = 0;
            bool digits = true;
            for (std::size_t i = 0; i < dash; ++i) {
                if (rest[i] < '0' || rest[i] > '9' || pid > 10'000'000) {
                    digits = false;
                    break;
                }
                pid = pid * 10 + (rest[i] - '0');
            }
            if (!digits || pid <= 0) continue;
            if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
                continue; // still running
            std::error_code rm;
            if (entry.is_regular_file(rm) && std::filesystem::remove(entry.path(), rm)) ++removed;
        }
    } catch (...) {
    }
    return removed;
}

} // namespace engine
