/*
 * Supplies the progress tests with input from two sides: reference files found through a
 * tab-separated index, and byte streams put together by hand. Both end up as Bytes, so a test can
 * compare them, cut them or write them to a scratch directory. Missing files and short index rows
 * are reported as test failures and the helper still returns, so a caller may go on with empty
 * data. The stream builder appends to one growing buffer, so its calls must come in stream order,
 * and it does not check that ids agree.
 */
#pragma once
// Helpers shared by the progress-file tests: the reference fixtures, raw file
// access, a scratch directory and a small builder for hand-made streams.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace progress_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline fs::path fixturePath(std::string_view name) {
    return fs::path(HOOFBEAT_FIXTURES) / "progress" / name;
}

inline Bytes fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    // After a failed open the result is an empty vector.
    EXPECT_TRUE(in) << "cannot open " << path;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // ASSERT leaves this helper alone; the calling test carries on.
    ASSERT_TRUE(out) << "cannot write " << path;
}

// One row of fixtures.tsv.
struct Fixture {
    std::string file, values, description, kind, writer;
    bool valid() const { return kind == "valid"; }
};

inline std::vector<Fixture> fixtures() {
    std::ifstream in(fixturePath("fixtures.tsv"));
    std::vector<Fixture> rows;
    std::string line;
    std::getline(in, line); // column names
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        std::string cell;
        // Empty cells between tabs are kept, but an empty last cell yields nothing: a row with
        // four values and a closing tab counts as four cells and is reported as short.
        while (std::getline(cellsIn, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() < 5) {
            ADD_FAILURE() << "short row in fixtures.tsv: " << line;
            continue;
        }
        rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4]});
    }
    // Also catches a missing index, since a stream that did not open gives no lines.
    EXPECT_FALSE(rows.empty()) << "no fixtures found at " << fixturePath("fixtures.tsv");
    return rows;
}

inline std::vector<Fixture> fixtures(std::string_view kind) {
    std::vector<Fixture> picked;
    for (auto& f : fixtures())
        if (f.kind == kind) picked.push_back(f);
    return picked;
}

// A scratch directory, removed with everything in it.
class ScratchDir {
  public:
    ScratchDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable string, which then
        // holds the real name.
        std::string pattern = (fs::temp_directory_path() / "hoofbeat-progress-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code overloads keep a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        // A test may have made the directory read-only, and its entries could not be removed then.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(std::string_view name) const { return path_ / name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(path_))
            names.push_back(e.path().filename());
        // Directory iteration has no fixed order, so the names are sorted to make comparisons
        // stable.
        std::sort(names.begin(), names.end());
        return names;
    }

  private:
    fs::path path_;
};

// Writes stream pieces in the byte order of the format (little-endian).
class StreamBuilder {
  public:
    StreamBuilder& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    StreamBuilder& i32(std::int32_t v) {
        // Shifting the unsigned value keeps negative numbers well defined: -1 becomes FF FF FF FF
        // and 300 becomes 2C 01 00 00.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(u >> (8 * i)));
        return *this;
    }
    StreamBuilder& str(std::string_view s) {
        std::size_t n = s.size();
        // The length goes out seven bits at a time, low bits first, with the high bit set while
        // more follow: 200 is written as C8 01. The loop body runs at least once, so an empty
        // string still gets its zero byte.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            u8(n ? b | 0x80 : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBuilder& header(std::int32_t root) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    StreamBuilder& library(std::int32_t id, std::string_view name = "Some.Library") {
        return u8(12).i32(id).str(name);
    }
    // A LevelData class record head: names, member types and library id.
    // Types are (binary type, primitive type) pairs in the names' order.
    StreamBuilder& levelDataClass(
        std::int32_t id, std::int32_t library,
        std::vector<std::string> names = {"Stars", "highScore", "Levels", "IsGameStartedFirstTime"},
        std::vector<std::pair<int, int>> types = {{7, 8}, {0, 8}, {7, 1}, {0, 1}},
        std::string_view className = "LevelData") {
        u8(5).i32(id).str(className).i32(std::int32_t(names.size()));
        for (auto& n : names)
            str(n);
        // The two halves of the pairs are written in separate runs: the defaults give 7 0 7 0 and
        // then 8 8 1 1. The count above comes from the names alone, so a caller changing one list
        // must match the other.
        for (auto& t : types)
            u8(std::uint8_t(t.first));
        for (auto& t : types)
            u8(std::uint8_t(t.second));
        return i32(library);
    }
    StreamBuilder& ref(std::int32_t id) { return u8(9).i32(id); }
    StreamBuilder& null() { return u8(10); }
    StreamBuilder& ints(std::int32_t id, std::vector<std::int32_t> values) {
        // The count is taken from the values and stands before the element type; one value makes a
        // record of 14 bytes.
        u8(15).i32(id).i32(std::int32_t(values.size())).u8(8);
        for (auto v : values)
            i32(v);
        return *this;
    }
    StreamBuilder& bools(std::int32_t id, std::vector<bool> values) {
        u8(15).i32(id).i32(std::int32_t(values.size())).u8(1);
        for (bool v : values)
            u8(v ? 1 : 0);
        return *this;
    }
    StreamBuilder& end() { return u8(11); }
    Bytes bytes;
};

} // namespace progress_test
