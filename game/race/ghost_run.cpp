/*
 * Packs a ride into bytes, unpacks it and keeps it on disk. encodeGhost rounds poses to whole
 * units and writes how each step differs from the one before, in a single byte where it can;
 * decodeGhost repeats the same sums in the same order, so the two must change together. saveGhost
 * and loadGhost put file checks around them, and saveGhost uses loadGhost to learn whether the
 * file it is about to replace can be read. Failures come back as a text in `error`.
 */
#include "game/race/ghost_run.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/data_directory.h"

namespace {

constexpr char kMagic[8] = {'H', 'B', 'G', 'H', 'O', 'S', 'T', 1};
// Start mark, level, step length, pose count and the first pose. A run without poses ends before
// the last 16 bytes, at 18.
constexpr std::size_t kHeaderBytes = 8 + 2 + 4 + 4 + 16;
// An hour of riding at 50 steps a second; anything longer is not a race.
constexpr std::uint32_t kMaxPoses = 180'000;
// 4 MiB, which leaves about 23 bytes for each of the 180,000 poses allowed.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
constexpr float kPositionUnit = 0.01f; // metres
constexpr float kHeadingUnit = 0.1f;   // degrees
// There are 3 x 3 x 3 = 27 small moves, so 0 to 26 stand for a move without a turn.
constexpr std::uint8_t kTurnBase = 27; // 27..53: a small move and a turn
constexpr std::uint8_t kEscape = 0x80;
constexpr std::uint8_t kRunBase = 0xC0; // 0xC1..0xFF: 1..63 unchanged steps

using Quantised = std::array<std::int64_t, 4>;

// Rounds the absolute values before differences are taken, so rounding errors do not add up along
// the ride.
Quantised quantise(const GhostPose& p) {
    auto q = [](float v, float unit) { return static_cast<std::int64_t>(std::llround(v / unit)); };
    return {q(p.position.x, kPositionUnit), q(p.position.y, kPositionUnit),
            q(p.position.z, kPositionUnit), q(p.heading, kHeadingUnit)};
}

GhostPose pose(const Quantised& q) {
    return {{static_cast<float>(q[0]) * kPositionUnit, static_cast<float>(q[1]) * kPositionUnit,
             static_cast<float>(q[2]) * kPositionUnit},
            static_cast<float>(q[3]) * kHeadingUnit};
}

// Writes the lowest byte first on any machine: 0x0102 in two bytes goes out as 02 01. Higher bytes
// are dropped, so a negative value keeps its low part and the reader has to restore the sign.
void put(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putVarint(std::vector<std::uint8_t>& out, std::int64_t v) {
    // Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3 and small negative
    // values stay short. 100 becomes 200 and is written as C8 01, seven bits to a byte, with the
    // top bit saying that more follow.
    auto z = (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
    while (z >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(z | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(z));
}

// A cursor over bytes it does not own; they must outlive it. `at` must not pass the end, or the
// subtraction in get would wrap round.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    bool get(std::uint64_t& v, int n) {
        if (bytes.size() - at < static_cast<std::size_t>(n)) return false;
        v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(bytes[at++]) << (8 * i);
        return true;
    }
    // Fails when the bytes run out, or when ten in a row all say that more follow.
    bool varint(std::int64_t& v) {
        std::uint64_t z = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) return false;
            const std::uint8_t b = bytes[at++];
            z |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                // Undoes the folding: 5 gives 2 ^ -1, which is -3.
                v = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
                return true;
            }
        }
        return false;
    }
};

} // namespace

// Blends the two poses around time t. With steps of 0.02 s, t = 0.05 gives f = 2.5, halfway
// between poses 2 and 3. A negative time gives the first pose and a time past the end the last;
// stepSeconds must be above zero.
GhostPose GhostRun::at(float t) const {
    if (poses.empty()) return {};
    const float f = std::max(t, 0.0f) / stepSeconds;
    const auto i = static_cast<std::size_t>(f);
    if (i + 1 >= poses.size()) return poses.back();
    const float k = f - static_cast<float>(i);
    const GhostPose& a = poses[i];
    const GhostPose& b = poses[i + 1];
    return {a.position + (b.position - a.position) * k, a.heading + (b.heading - a.heading) * k};
}

std::vector<std::uint8_t> encodeGhost(const GhostRun& run) {
    std::vector<std::uint8_t> out(kMagic, kMagic + sizeof kMagic);
    put(out, static_cast<std::uint64_t>(run.level), 2);
    std::uint32_t stepBits = 0;
    // The float's bits are copied as they are, so the step length comes back exactly.
    std::memcpy(&stepBits, &run.stepSeconds, sizeof stepBits);
    put(out, stepBits, 4);
    put(out, run.poses.size(), 4);
    if (run.poses.empty()) return out;

    Quantised last = quantise(run.poses[0]);
    for (std::int64_t v : last)
        put(out, static_cast<std::uint64_t>(v), 4);
    Quantised lastDelta{0, 0, 0, 0};
    int unchanged = 0;
    auto flush = [&] {
        while (unchanged > 0) {
            const int n = std::min(unchanged, 63);
            out.push_back(static_cast<std::uint8_t>(kRunBase + n));
            unchanged -= n;
        }
    };
    for (std::size_t i = 1; i < run.poses.size(); ++i) {
        const Quantised q = quantise(run.poses[i]);
        // Positions by their second differences (racers keep their speed),
        // the heading by its first (it turns in bursts and holds).
        Quantised code{};
        // An x of 0, 16, 32, 49 has the differences 16, 16, 17 and so the codes 16, 0, 1: only the
        // change of speed costs bytes.
        for (int c = 0; c < 3; ++c) {
            const std::int64_t delta = q[c] - last[c];
            code[c] = delta - lastDelta[c];
            lastDelta[c] = delta;
        }
        code[3] = q[3] - last[3];
        last = q;
        const bool smallMove = std::all_of(code.begin(), code.begin() + 3,
                                           [](std::int64_t v) { return v >= -1 && v <= 1; });
        if (smallMove && code[0] == 0 && code[1] == 0 && code[2] == 0 && code[3] == 0) {
            // Unchanged means the same velocity and heading, so steady riding in a straight line
            // counts as well as standing still.
            ++unchanged;
            continue;
        }
        // The waiting run has to go out before this step's code, or the reader would apply the
        // change too early.
        flush();
        // Makes each axis a base-3 digit: (0, 1, -1) gives 1 + 3 * 2 + 9 * 0 = 7. The number means
        // something only when smallMove holds, and the last branch does not use it.
        const auto move =
            static_cast<std::uint8_t>((code[0] + 1) + 3 * (code[1] + 1) + 9 * (code[2] + 1));
        if (smallMove && code[3] == 0) {
            out.push_back(move);
        } else if (smallMove) {
            out.push_back(static_cast<std::uint8_t>(kTurnBase + move));
            putVarint(out, code[3]);
        } else {
            out.push_back(kEscape);
            for (std::int64_t v : code)
                putVarint(out, v);
        }
    }
    // A ride that ends on a steady stretch still has steps waiting here; without them the file
    // would read as cut short.
    flush();
    return out;
}

std::optional<GhostRun> decodeGhost(std::span<const std::uint8_t> bytes, std::string& error) {
    Reader r{bytes};
    // The length test comes first and also covers the three reads below, whose results are
    // therefore not checked.
    if (bytes.size() < 18 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a ghost file of this game (wrong start)";
        return std::nullopt;
    }
    r.at = sizeof kMagic;
    std::uint64_t level = 0, stepBits = 0, count = 0;
    r.get(level, 2);
    r.get(stepBits, 4);
    r.get(count, 4);
    GhostRun run;
    run.level = static_cast<int>(level);
    const auto bits = static_cast<std::uint32_t>(stepBits);
    std::memcpy(&run.stepSeconds, &bits, sizeof bits);
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(run.stepSeconds > 0.0f && run.stepSeconds <= 1.0f)) {
        error = "the step length is not between 0 and 1 s";
        return std::nullopt;
    }
    // Tested before memory is reserved, so a damaged count cannot ask for gigabytes.
    if (count > kMaxPoses) {
        error = "it says it holds " + std::to_string(count) + " poses, more than a race has";
        return std::nullopt;
    }
    if (count == 0) {
        if (r.at != bytes.size()) {
            error = "bytes after the end";
            return std::nullopt;
        }
        return run;
    }
    if (bytes.size() < kHeaderBytes) {
        error = "cut short in the first pose";
        return std::nullopt;
    }
    Quantised q{};
    for (auto& v : q) {
        std::uint64_t raw = 0;
        r.get(raw, 4);
        // Going through 32 signed bits restores the sign: 0xFFFFFFFF becomes -1, not 4294967295.
        v = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    }
    run.poses.reserve(static_cast<std::size_t>(count));
    run.poses.push_back(pose(q));
    Quantised delta{0, 0, 0, 0};
    // Mirrors the encoder: a position code changes the velocity, which then moves the position,
    // while the heading takes its code directly.
    auto step = [&](const Quantised& code) {
        for (int c = 0; c < 3; ++c) {
            delta[c] += code[c];
            q[c] += delta[c];
        }
        q[3] += code[3];
        run.poses.push_back(pose(q));
    };
    auto smallMove = [](int b) -> Quantised {
        return {b % 3 - 1, b / 3 % 3 - 1, b / 9 % 3 - 1, 0};
    };
    // Positions stay within a few kilometres; anything far beyond is damage.
    constexpr std::int64_t kFar = std::int64_t(1) << 40;
    while (run.poses.size() < count) {
        if (r.at >= bytes.size()) {
            error = "cut short after " + std::to_string(run.poses.size()) + " of " +
                    std::to_string(count) + " poses";
            return std::nullopt;
        }
        const std::uint8_t b = bytes[r.at++];
        const std::string where = " at step " + std::to_string(run.poses.size());
        if (b > kRunBase) {
            const std::size_t n = b - kRunBase;
            // Checked before the steps are added, so the poses never exceed the announced count.
            if (run.poses.size() + n > count) {
                error = "more poses than it says it holds";
                return std::nullopt;
            }
            for (std::size_t i = 0; i < n; ++i)
                step({0, 0, 0, 0});
        } else if (b < kTurnBase) {
            step(smallMove(b));
        } else if (b < kTurnBase + 27) {
            Quantised code = smallMove(b - kTurnBase);
            if (!r.varint(code[3]) || code[3] > kFar || code[3] < -kFar) {
                error = "a damaged turn" + where;
                return std::nullopt;
            }
            step(code);
        } else if (b == kEscape) {
            Quantised code{};
            for (auto& v : code)
                if (!r.varint(v) || v > kFar || v < -kFar) {
                    error = "a damaged pose" + where;
                    return std::nullopt;
                }
            step(code);
        } else {
            error = "an unknown code" + where;
            return std::nullopt;
        }
        // Codes that each pass their own limit can still add up to a far position. Stopping here
        // also keeps the sums well inside 64 bits.
        for (std::int64_t v : q)
            if (v > kFar || v < -kFar) {
                error = "a pose far outside any track" + where;
                return std::nullopt;
            }
    }
    if (r.at != bytes.size()) {
        error = "bytes after the last pose";
        return std::nullopt;
    }
    return run;
}

std::filesystem::path ghostFile(int level) {
    return engine::persistentDataPath() / "ghosts" / ("level-" + std::to_string(level) + ".ghost");
}

std::optional<GhostRun> loadGhost(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = file.string() + ": no ghost yet";
        return std::nullopt;
    }
    // Refuses directories and devices before the size is asked for, as only a regular file has a
    // meaningful one.
    if (!std::filesystem::is_regular_file(status)) {
        error = file.string() + ": not a regular file";
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxFileBytes) {
        error = file.string() + ": too large for a ghost file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrinks after its size was taken fails in this read and is reported.
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::string why;
    auto run = decodeGhost(bytes, why);
    if (!run) error = file.string() + ": " + why;
    return run;
}

bool saveGhost(const std::filesystem::path& file, const GhostRun& run, std::string& error) {
    std::string why;
    if (!engine::ensureDirectory(file.parent_path(), &why)) {
        error = file.parent_path().string() + ": " + why;
        return false;
    }
    // A ghost that cannot be read is the player's ride all the same: it is
    // kept aside, as the progress file is, and never written over.
    std::error_code ec;
    // symlink_status does not follow links, so a link under this name is neither examined nor
    // moved aside; a missing file skips the block too.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(file, ec))) {
        std::string damage;
        if (!loadGhost(file, damage)) {
            const engine::KeptAside kept = engine::keepAside(file, ".unreadable-");
            if (!kept.ok) {
                error = damage + "; it could not be kept aside (" + kept.error +
                        "), so it is left as it is";
                return false;
            }
            engine::Log::warn("ghost ", file.string(), " cannot be read, kept it as ",
                              kept.target.string(), " (", damage, ")");
        }
    }
    const auto bytes = encodeGhost(run);
    const engine::AtomicWrite w = engine::writeFileAtomically(file, bytes);
    if (!w.ok) error = w.error;
    return w.ok;
}
