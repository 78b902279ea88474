/*
 * Reads the progress file through one bounded routine and leaves saving, link handling and the
 * clean-up of temporaries to the engine's file helpers. read() opens the path, examines the open
 * descriptor, collects the bytes and decodes them, turning each outcome into a Status. load() and
 * keepUnreadableAside() both go through it, so they judge a file by the same tests. No state is
 * kept between calls, so a caller has to run keepUnreadableAside() before a save() that would
 * replace the file.
 */
#include "game/frontend/progress_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"

namespace {

std::string describeErrno(int error) {
    return std::strerror(error);
}

// Closes on every path out, so an early return never leaks a descriptor.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    // Two copies would close the same number twice, and the second close could hit a descriptor
    // opened since.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Gives up the descriptor held, if there is one, before taking the new one; without an
    // argument it leaves -1, so a repeated call closes nothing.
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

} // namespace

std::string ProgressFile::obstruction(const std::filesystem::path& path) noexcept {
    return engine::fileObstruction(path, engine::LinkAtPath::CountsAsItsTarget);
}

int ProgressFile::removeStaleTemporaries(const std::filesystem::path& path) noexcept {
    // Called at start, before this run saves: a temporary with our own pid is
    // an earlier run's that had the same pid.
    return engine::removeStaleTemporaries(path, engine::OwnTemporaries::Removed);
}

ProgressFile::ReadResult ProgressFile::read(const std::filesystem::path& path) noexcept {
    try {
        auto failure = [&](Status status, const std::string& what) {
            return ReadResult{status, nullptr, path.string() + ": " + what};
        };
        // Non-blocking, so a FIFO at the path cannot hang the game.
        Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd) {
            // Taken before any message is built, since later library calls may overwrite errno.
            int error = errno;
            // Only ENOENT counts as Missing; a permission error, for example, is Unreadable, which
            // is the status keepUnreadableAside() acts on.
            if (error == ENOENT) return failure(Status::Missing, "no such file");
            return failure(Status::Unreadable, "cannot open it: " + describeErrno(error));
        }
        struct stat st;
        // Asks about the descriptor rather than the path, so the answer describes the very file
        // that will be read even if the path is replaced meanwhile.
        if (::fstat(fd.get(), &st) != 0)
            return failure(Status::Unreadable, "cannot examine it: " + describeErrno(errno));
        if (!S_ISREG(st.st_mode))
            return failure(Status::Unreadable,
                           engine::fileKind(st.st_mode) + ", not a regular file");
        if (std::uintmax_t(st.st_size) > kMaxFileSize)
            return failure(Status::Unreadable, "is " + std::to_string(st.st_size) +
                                                   " bytes, far larger than any progress file");

        std::vector<std::uint8_t> bytes(std::size_t(st.st_size));
        std::size_t done = 0;
        // A 100-byte file may fill the buffer in one read; the buffer then grows to 4196 bytes,
        // the next read returns 0 and the loop ends with done at 100. Growing first also means
        // read() is never asked for 0 bytes, whose result of 0 would look like the end of the
        // file.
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
        // Cuts off the unused room, so the decoder sees only bytes that came from the file.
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
    try {
        std::vector<std::uint8_t> bytes;
        if (data) bytes = writeLevelData(*data, library);
        // A link to the progress file is followed for the check and then
        // replaced by the saved file.
        engine::AtomicWrite w =
            engine::writeFileAtomically(path, bytes, engine::LinkAtPath::CountsAsItsTarget);
        return SaveResult{w.ok, std::move(w.error)};
    } catch (...) {
        return SaveResult{false, path.string() + ": out of memory while saving"};
    }
}

ProgressFile::Aside ProgressFile::keepUnreadableAside(const std::filesystem::path& path) noexcept {
    try {
        auto result = read(path);
        if (result.status != Status::Unreadable) return Aside::Nothing;

        struct stat st;
        // lstat looks at the link itself, so a link passes whatever it points to, while a
        // directory or FIFO at the path stops here and stays in place.
        if (::lstat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
            engine::Log::warn("progress file ", path.string(),
                              " cannot be read and is not a plain file; leaving it alone (",
                              result.error, ")");
            return Aside::Failed;
        }
        engine::KeptAside kept = engine::keepAside(path, ".unreadable-");
        if (!kept.ok) {
            engine::Log::warn("progress file cannot be read and could not be kept aside: ",
                              kept.error, " (", result.error, ")");
            return Aside::Failed;
        }
        engine::Log::warn("progress file cannot be read, kept it as ", kept.target.string(), " (",
                          result.error, ")");
        return Aside::KeptAside;
    } catch (...) {
        return Aside::Failed;
    }
}
