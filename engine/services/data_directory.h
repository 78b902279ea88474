#pragma once
// Where the game keeps what outlives a run: the preference store and the progress file.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The persistent data directory: the --data-dir flag when it is given (and not
// empty), else $XDG_DATA_HOME/hoofbeat when XDG_DATA_HOME is set to an absolute
// path, else $HOME/.local/share/hoofbeat. Nothing is created here.
std::filesystem::path resolveDataDirectory(std::optional<std::string> dataDirFlag);

// Creates the directory and its parents when they are missing. Returns false, with
// the reason in *error (when error is not null), when that fails or something that
// is not a directory is in the way.
bool ensureDirectory(const std::filesystem::path& directory, std::string* error);

// Claims the directory for this process, through a lock on its file "lock":
// two copies of the game on one directory would each save their own record
// over the other's, and what one of them won would be lost. Returns false,
// with the reason in *error, when another running process holds it. A
// directory the lock file cannot be made in (a read-only one) is not claimed,
// and that is no failure: nothing can be saved there either. The claim lasts
// until the process ends, however it ends; a second call for the directory
// this process holds succeeds.
bool claimDataDirectory(const std::filesystem::path& directory, std::string* error);

// The directory this run keeps its files in. Programs set it once at start
// (from resolveDataDirectory); until then it is resolveDataDirectory({}).
const std::filesystem::path& persistentDataPath();
void setPersistentDataPath(std::filesystem::path directory);

} // namespace engine
