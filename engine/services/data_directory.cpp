#include "engine/services/data_directory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

fs::path homeDirectory() {
    if (auto home = environment("HOME")) return *home;
    // A stripped environment (some launchers, cron) has no HOME; the password
    // database still knows where the player lives.
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return fs::path(".");
}
} // namespace

fs::path resolveDataDirectory(std::optional<std::string> dataDirFlag) {
    if (dataDirFlag && !dataDirFlag->empty()) return fs::path(*dataDirFlag);
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = environment("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / "hoofbeat";
    return homeDirectory() / ".local" / "share" / "hoofbeat";
}

bool ensureDirectory(const fs::path& directory, std::string* error) {
    std::error_code code;
    if (fs::is_directory(directory, code)) return true;
    fs::create_directories(directory, code);
    // create_directories reports success on some libraries when a file is in the
    // way, so the answer is whether a directory is there now.
    if (!code && fs::is_directory(directory, code)) return true;
    if (error != nullptr) {
        if (!code) code = std::make_error_code(std::errc::not_a_directory);
        *error = code.message();
    }
    return false;
}

bool claimDataDirectory(const fs::path& directory, std::string* error) {
    // Held open for the rest of the run: the lock goes with the descriptor,
    // so a killed process leaves nothing to clean up.
    static int held = -1;
    static fs::path heldPath;
    std::error_code code;
    const fs::path file = fs::weakly_canonical(directory, code) / "lock";
    if (held >= 0 && file == heldPath) return true;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        if (why != EWOULDBLOCK) return true; // a file system without locks
        if (error != nullptr)
            *error = "another copy of the game is running with it (each would save over the "
                     "other's progress); close that one first";
        return false;
    }
    if (held >= 0) ::close(held);
    held = fd;
    heldPath = file;
    return true;
}

namespace {
std::filesystem::path& currentDataPath() {
    static std::filesystem::path path = resolveDataDirectory(std::nullopt);
    return path;
}
} // namespace

const std::filesystem::path& persistentDataPath() {
    return currentDataPath();
}
void setPersistentDataPath(std::filesystem::path directory) {
    currentDataPath() = std::move(directory);
}

} // namespace engine
