#pragma once
// A recorded ride: the racer's pose at every physics step from the go signal
// to the finish line, as the ghost rider replays it. Kept per level in the
// data folder ("ghosts/level-<n>.ghost"), a few kilobytes a race.
//
// The file: "HBGHOST" and a format byte, the level (u16), the step in seconds
// (f32), the pose count (u32) and the first pose (four i32: x, y, z in
// centimetres, heading in tenths of a degree, unwrapped). Each later pose is
// coded from the one before: the positions by their second differences
// (a racer keeps its speed, so these are nearly always -1, 0 or 1), the
// heading by its first (it turns in bursts and holds). One byte 0..26 is a
// small move with no turn, 27..53 a small move followed by the turn as a
// zigzag varint, 0xC1..0xFF 1..63 steps with nothing new, and 0x80 four
// zigzag varints. All numbers little-endian.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/math.h"

struct GhostPose {
    engine::Vec3 position{0.0f};
    float heading = 0.0f; // degrees about y; may run past 360 on a loop
};

struct GhostRun {
    int level = 0;
    float stepSeconds = 0.02f;
    std::vector<GhostPose> poses;

    float seconds() const { return stepSeconds * static_cast<float>(poses.size()); }
    // The pose `t` seconds after the go signal, between the two nearest
    // recorded steps; the last pose after the end. Needs at least one pose.
    GhostPose at(float t) const;
};

std::vector<std::uint8_t> encodeGhost(const GhostRun& run);
// Nullopt, with the reason in `error`, for anything that is not a whole,
// well-formed ghost file.
std::optional<GhostRun> decodeGhost(std::span<const std::uint8_t> bytes, std::string& error);

// The ghost file of a level in the data folder.
std::filesystem::path ghostFile(int level);
// Reads a ghost file; nullopt with the reason (naming the file) when there is
// none or it cannot be read. Files over 4 MiB are refused unread.
std::optional<GhostRun> loadGhost(const std::filesystem::path& file, std::string& error);
// Saves atomically (temporary file, flush, rename), making the folder first.
// A file there that cannot be read as a ghost is first renamed to
// "<file>.unreadable-<UTC time>" (and the save refused when it cannot be).
bool saveGhost(const std::filesystem::path& file, const GhostRun& run, std::string& error);
