#pragma once
// Replacing a file so that a crash at any moment leaves either the old file
// or the new one, never a mix: the bytes go to a temporary file beside it,
// are flushed to disk, the temporary file is renamed over the old one and the
// folder is flushed too, so the rename itself survives a power cut.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

struct AtomicWrite {
    bool ok = false;
    std::string error; // names the file and what went wrong, when !ok
};

// What a symbolic link at the path counts as: itself, so it is refused like
// anything else that is not a regular file; or what it leads to, so a link to
// a regular file (or to nothing) is replaced by the new file, and a link to a
// folder, pipe or device is refused.
enum class LinkAtPath { Refused, CountsAsItsTarget };

// What a file of that `st_mode` is, for messages about one that is not a
// regular file: "is a directory", "is a named pipe", "is a device"...
std::string fileKind(unsigned mode);

// Empty when `path` holds a regular file or nothing; otherwise what is there,
// as "is a directory, not a regular file" (or "cannot be examined (...)").
std::string fileObstruction(const std::filesystem::path& path,
                            LinkAtPath link = LinkAtPath::Refused) noexcept;

// Writes `bytes` to `path` as above, keeping the old file's permissions. Only
// a regular file (or nothing) at `path` is replaced: a directory, a pipe or a
// device there is left alone and reported. The folder must exist. A failed
// write leaves the old file as it was and no temporary file behind.
AtomicWrite writeFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes,
                                LinkAtPath link = LinkAtPath::Refused) noexcept;

struct KeptAside {
    bool ok = false;
    std::filesystem::path target; // where the file went, when ok
    std::string error;            // why it could not go, when !ok
};

// Renames the file at `path` to "<path><tag><UTC time>" (as in
// "progress.dat.unreadable-20261224T210618Z", with "-2", "-3"... after it when
// that name is taken), never over an existing file, and flushes the folder:
// a damaged file of the player's stays on disk for rescue while a new one
// takes its place.
KeptAside keepAside(const std::filesystem::path& path, const std::string& tag) noexcept;

// A write past the file-size limit (`ulimit -f`) kills the process with
// SIGXFSZ by default, mid-save; after this it fails with EFBIG instead and is
// reported as a full disk is. Programs call it once at start.
void failWritesPastTheSizeLimit() noexcept;

// Whether removeStaleTemporaries takes this process's own temporaries too:
// right only for a caller that cannot be writing `path` at that moment (at
// start), so that those of an earlier run that had the same pid go as well.
enum class OwnTemporaries { Kept, Removed };

// The temporary files writeFileAtomically leaves when a run is killed mid-save
// ("<name>.tmp-<pid>-<n>" beside `path`); removes those whose process is gone.
// Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& path,
                           OwnTemporaries own = OwnTemporaries::Kept) noexcept;

} // namespace engine
