#pragma once
// The progress file on disk: reading it, saving it without ever leaving a cut
// or empty file in place of a good one, and keeping an unreadable one aside
// before a fresh record is written over it.
//
// Level progression uses it as: Save = fill `data` from the mirror fields
// (when it is not null), then `ProgressFile::save(path, data)`; Load =
// `ProgressFile::load(path, data)`. Before building a first-run record over
// whatever is at the path, it calls `keepUnreadableAside(path)` and skips
// that save when the answer is `Aside::Failed`. Nothing here throws or logs
// (keepUnreadableAside logs its one line); the results are there for the tool
// and for callers that want them.

#include "game/frontend/level_data.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct ProgressFile {
    enum class Status {
        Loaded,     // the file holds a LevelData record
        Missing,    // no file at the path
        Empty,      // a zero-length file: what saving a null record leaves
        Unreadable, // anything else: a damaged or foreign file, or an I/O error
    };

    struct ReadResult {
        Status status = Status::Missing;
        std::shared_ptr<LevelData> record; // set when Loaded
        std::string error;                 // names the file and what is wrong; empty when Loaded
    };

    // Reads and decodes the file; never throws.
    static ReadResult read(const std::filesystem::path& path) noexcept;

    // Sets `data` to the stored record when the file holds one; on every
    // other outcome `data` is left exactly as it was.
    static Status load(const std::filesystem::path& path,
                       std::shared_ptr<LevelData>& data) noexcept;

    struct SaveResult {
        bool ok = false;
        std::string error; // names the file and what failed; empty when ok
        explicit operator bool() const { return ok; }
    };

    // Writes `data` (an empty file when it is null) to a temporary file next to
    // `path`, flushes it to disk and renames it over `path`. A failed save
    // leaves the old file as it was and removes the temporary file. Anything
    // at `path` that is not a regular file is refused and left in place.
    static SaveResult save(const std::filesystem::path& path,
                           const std::shared_ptr<LevelData>& data,
                           std::string_view library = kLevelDataLibrary) noexcept;

    enum class Aside {
        Nothing,   // missing, empty or readable: nothing to keep
        KeptAside, // renamed to <name>.unreadable-<timestamp>
        Failed,    // unreadable but could not be moved: do not write over it
    };

    // Before a fresh record replaces an unreadable file, moves the file to
    // "<name>.unreadable-<UTC timestamp>" (never over an existing file) and
    // writes one log line; a failure to move it is logged as well.
    static Aside keepUnreadableAside(const std::filesystem::path& path) noexcept;

    // Empty when the path holds a regular file (or a link to one) or nothing;
    // otherwise what is there, as "is a directory, not a regular file".
    static std::string obstruction(const std::filesystem::path& path) noexcept;

    // Removes the temporary files that interrupted saves of `path` left beside
    // it (save()'s own "<name>.tmp-<pid>-<n>", of no running process, or of
    // this one's pid: called before this run saves); returns how many went.
    static int removeStaleTemporaries(const std::filesystem::path& path) noexcept;

    // Larger files are refused unread: no progress file comes near it.
    static constexpr std::uintmax_t kMaxFileSize = 16u << 20;
};
