#pragma once
// Replacing a file so that a crash at any moment leaves either the old file
// or the new one, never a mix: the bytes go to a temporary file beside it,
// are flushed to disk, and the temporary file is renamed over the old one.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

struct AtomicWrite {
    bool ok = false;
    std::string error; // names the file and what went wrong, when !ok
};

// Writes `bytes` to `path` as above, keeping the old file's permissions. Only
// a regular file (or nothing) at `path` is replaced: a directory, a pipe or a
// device there is left alone and reported. The folder must exist.
AtomicWrite writeFileAtomically(const std::filesystem::path& path,
                                std::span<const std::uint8_t> bytes) noexcept;

// The temporary files writeFileAtomically leaves when a run is killed mid-save
// ("<name>.tmp-<pid>-<n>" beside `path`); removes those whose process is gone.
// Returns how many were removed.
int removeStaleTemporaries(const std::filesystem::path& path) noexcept;

} // namespace engine
