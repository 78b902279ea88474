// The reader against damaged input: every cut of every reference file and a
// large seeded run of byte mutations. Each input must come back either as a
// record or as a refusal with a reason; the sanitizer build catches any read
// past the end or oversized allocation on the way.

#include "engine/core/allocation_counter.h"
#include "game/frontend/level_data.h"
#include "progress_test_support.h"

#include <gtest/gtest.h>

#include <random>

using namespace progress_test;

namespace {

// An accepted input must describe a record the writer can write and the
// reader read back unchanged, and its arrays cannot outgrow the input.
void expectRecordOrRefusal(const Bytes& input, const LevelDataRead& read, std::size_t& accepted) {
    if (!read.ok()) {
        ASSERT_FALSE(read.error.empty()) << "a refusal without a reason";
        return;
    }
    ++accepted;
    ASSERT_TRUE(read.error.empty());
    std::size_t held = 0;
    if (auto stars = read.record->getStars()) held += stars->size() * 4;
    if (auto levels = read.record->getLevels()) held += levels->size();
    ASSERT_LE(held, input.size());
    auto again = readLevelData(writeLevelData(*read.record));
    ASSERT_TRUE(again.ok()) << again.error;
    ASSERT_EQ(levelDataText(*again.record), levelDataText(*read.record));
}

TEST(LevelDataRobustness, EveryTruncationOfEveryValidFileIsRefused) {
    for (const auto& f : fixtures("valid")) {
        Bytes whole = fileBytes(fixturePath(f.file));
        for (std::size_t n = 0; n < whole.size(); ++n) {
            Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
            auto read = readLevelData(cut);
            ASSERT_FALSE(read.ok()) << f.file << " cut to " << n << " bytes was accepted";
            ASSERT_FALSE(read.error.empty());
        }
    }
}

// Offsets of the fields whose values size what follows: the library name's
// length and each array record's id and length.
std::vector<std::size_t> lengthFields(const Bytes& stream) {
    std::vector<std::size_t> at = {22};
    for (std::size_t p = 0x90; p + 9 < stream.size(); ++p)
        if (stream[p] == 15 && (stream[p + 9] == 8 || stream[p + 9] == 1))
            at.insert(at.end(), {p + 1, p + 5}); // may hit look-alikes in data: harmless
    return at;
}

TEST(LevelDataRobustness, SeededRandomMutationsNeverCrash) {
    std::vector<Bytes> seeds;
    for (const auto& f : fixtures("valid"))
        seeds.push_back(fileBytes(fixturePath(f.file)));
    ASSERT_FALSE(seeds.empty());
    std::vector<std::vector<std::size_t>> fields;
    for (const auto& s : seeds)
        fields.push_back(lengthFields(s));

    std::mt19937 rng(20240607);
    auto below = [&](std::size_t n) { return std::size_t(rng() % std::max<std::size_t>(n, 1)); };
    const std::uint32_t huge[] = {0x7fffffffu, 0xffffffffu, 0x80000000u,
                                  0x40000000u, 0x00010000u, 0x0000ffffu};

    constexpr int kRuns = 100000;
    std::size_t accepted = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::size_t which = below(seeds.size());
        Bytes b = seeds[which];
        int edits = 1 + int(below(3));
        for (int e = 0; e < edits && !b.empty(); ++e) {
            switch (below(7)) {
            case 0:
                b[below(b.size())] ^= std::uint8_t(1u << below(8));
                break;
            case 1:
                b[below(b.size())] = std::uint8_t(rng());
                break;
            case 2:
                b.insert(b.begin() + std::ptrdiff_t(below(b.size() + 1)), std::uint8_t(rng()));
                break;
            case 3: {
                std::size_t at = below(b.size());
                std::size_t n = std::min<std::size_t>(1 + below(8), b.size() - at);
                b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                break;
            }
            case 4: { // a length or id field set to something huge
                const auto& f = fields[which];
                std::size_t at = f[below(f.size())];
                if (at + 4 > b.size()) break;
                std::uint32_t v = huge[below(std::size(huge))];
                for (int i = 0; i < 4; ++i)
                    b[at + i] = std::uint8_t(v >> (8 * i));
                break;
            }
            case 5: { // the same at any offset
                if (b.size() < 4) break;
                std::size_t at = below(b.size() - 3);
                std::uint32_t v = huge[below(std::size(huge))];
                for (int i = 0; i < 4; ++i)
                    b[at + i] = std::uint8_t(v >> (8 * i));
                break;
            }
            case 6: { // a stretch repeated, as a botched append would leave it
                std::size_t at = below(b.size());
                std::size_t n = std::min<std::size_t>(1 + below(32), b.size() - at);
                Bytes chunk(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
                b.insert(b.begin() + std::ptrdiff_t(at), chunk.begin(), chunk.end());
                break;
            }
            }
        }
        auto read = readLevelData(b);
        expectRecordOrRefusal(b, read, accepted);
        if (::testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "run " << run;
            return;
        }
    }
    // The mix must reach both outcomes, or it is not exercising the reader.
    EXPECT_GT(accepted, 100u);
    EXPECT_LT(accepted, std::size_t(kRuns) / 2);
}

} // namespace

HOOFBEAT_COUNT_ALLOCATIONS()

namespace {
// A header, then `count` empty Int32 arrays, then the end: small on disk, and
// every record a node for the reader to build.
Bytes manyEmptyArrays(std::int32_t count) {
    Bytes s = {0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0};
    for (std::int32_t id = 1; id <= count; ++id) {
        s.push_back(15); // ArraySinglePrimitive
        for (int b = 0; b < 4; ++b)
            s.push_back(std::uint8_t(std::uint32_t(id) >> (8 * b)));
        s.insert(s.end(), {0, 0, 0, 0, 8}); // no Int32 elements
    }
    s.push_back(11);
    return s;
}
} // namespace

TEST(LevelDataRobustness, AFileOfManyTinyRecordsKeepsTheReaderWithinFourTimesItsSize) {
    const Bytes crafted = manyEmptyArrays(200'000); // 2 MB
    engine::AllocationCounter::resetPeak();
    const std::size_t before = engine::AllocationCounter::liveBytes();
    const auto read = readLevelData(crafted);
    const std::size_t used = engine::AllocationCounter::peakBytes() - before;
    ASSERT_FALSE(read.ok());
    EXPECT_NE(read.error.find("times the file's size"), std::string::npos) << read.error;
    EXPECT_LE(used, 4 * crafted.size()) << used << " bytes for " << crafted.size();
}
