// The progress record's file encoding and text form, against the reference
// files written by the .NET-compatible serializer and against hand-made streams.

#include "game/frontend/level_data.h"
#include "progress_test_support.h"

#include <gtest/gtest.h>

using namespace progress_test;

namespace {

// A refusal becomes ordinary text, so one EXPECT_EQ against the expected values covers both
// outcomes and a failure prints the reader's reason. The record is dereferenced only when the read
// succeeded.
std::string textOf(const LevelDataRead& read) {
    return read.ok() ? levelDataText(*read.record) : "REFUSED: " + read.error;
}

// The library record starts right after the 17-byte header: type, id, name.
Bytes withoutLibraryRecord(const Bytes& stream) {
    // The smallest count is 17 header bytes, one record type byte, four id bytes and one length
    // byte, 23 in all. These are EXPECT checks because ASSERT can't be used in a function that
    // returns a value, so the code below still runs after a failure.
    EXPECT_GE(stream.size(), 23u);
    EXPECT_EQ(stream[17], 12) << "no BinaryLibrary record after the header";
    // 17 + 1 + 4: the name's length prefix starts here.
    std::size_t pos = 22, length = 0;
    // The length is stored seven bits to a byte, lowest bits first, and a set top bit means
    // another byte follows. 71 is the single byte 0x47; 200 would be C8 01, read as 72 + (1 << 7).
    for (int shift = 0;; shift += 7) {
        std::uint8_t b = stream.at(pos++);
        length |= std::size_t(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    Bytes rest = stream;
    // By now pos is past the length bytes, so the cut takes the record type, the id, the prefix
    // and the name. For a 71-byte name pos is 23 and bytes 17 to 93 go, 77 in total.
    rest.erase(rest.begin() + 17, rest.begin() + std::ptrdiff_t(pos + length));
    return rest;
}

// The expected values are a line in the text form, so this test relies on levelDataText as well as
// on the reader.
TEST(LevelDataFixtures, EveryValidFileReadsToExactlyItsValues) {
    for (const auto& f : fixtures("valid")) {
        SCOPED_TRACE(f.file + ": " + f.description);
        auto read = readLevelData(fileBytes(fixturePath(f.file)));
        EXPECT_EQ(textOf(read), f.values);
    }
}

TEST(LevelDataFixtures, EveryInvalidFileIsRefusedWithAReason) {
    for (const auto& f : fixtures("invalid")) {
        SCOPED_TRACE(f.file + ": " + f.description);
        auto read = readLevelData(fileBytes(fixturePath(f.file)));
        // If a damaged file is accepted after all, the message shows the record that was read from
        // it.
        EXPECT_FALSE(read.ok()) << textOf(read);
        EXPECT_FALSE(read.error.empty());
    }
}

// Each expected text is only a fragment that must occur somewhere in the error, so the rest of the
// wording can change without touching this table.
TEST(LevelDataFixtures, RefusalsSayWhatIsWrong) {
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"empty.dat", "empty"},
        {"trunc-060.dat", "library name claims 71 bytes"},
        {"trunc-316.dat", "before the MessageEnd record"},
        {"root-notleveldata.dat", "root object is a 'NotLevelData'"},
        {"root-list-int.dat", "root object is a 'System.Collections.Generic.List`1"},
        {"random-256.dat", "does not start with a serialization header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_NE(readLevelData(fileBytes(fixturePath(c.file))).error.find(c.says),
                  std::string::npos)
            << readLevelData(fileBytes(fixturePath(c.file))).error;
    }
}

TEST(LevelDataFixtures, WriterMatchesTheReferenceSerializerApartFromTheLibrary) {
    for (const auto& f : fixtures("valid")) {
        SCOPED_TRACE(f.file);
        // The record to write comes from the fixture's text and not from its bytes, so a fault in
        // the reader can't hide one in the writer. The assertion has to stop the test because the
        // record is dereferenced below.
        auto parsed = parseLevelDataText(f.values);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        Bytes reference = fileBytes(fixturePath(f.file));
        Bytes ours = writeLevelData(*parsed.record);
        // Our default library name differs from the reference's, which changes both the text and
        // its length prefix. Cutting the whole record from both streams leaves bytes that must be
        // equal one for one.
        EXPECT_EQ(withoutLibraryRecord(ours), withoutLibraryRecord(reference));
        // Given the reference's own library name, the writer is byte-exact.
        std::string library = f.writer.substr(f.writer.find(':') + 1) +
                              ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
        // The name used is the part of f.writer after its first colon. Without a colon, npos + 1
        // wraps to 0 and the whole string is used.
        EXPECT_EQ(writeLevelData(*parsed.record, library), reference);
    }
}

TEST(LevelDataWriter, NamesOurOwnLibraryByDefault) {
    LevelData data;
    Bytes ours = writeLevelData(data);
    // Built from a pair of iterators, so zero bytes in the stream don't end the string before the
    // library name.
    std::string all(ours.begin(), ours.end());
    EXPECT_NE(all.find("Hoofbeat, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
              std::string::npos);
    EXPECT_EQ(textOf(readLevelData(ours)), levelDataText(data));
}

// Both arrays are changed after they were handed over. The changes must show in the record's text,
// which a copying setter would not give.
TEST(LevelDataRecord, SettersShareArraysRatherThanCopyThem) {
    auto stars = std::make_shared<std::vector<std::int32_t>>(3, 0);
    auto levels = std::make_shared<std::vector<bool>>(3, false);
    LevelData data;
    data.setStars(stars);
    data.setLevels(levels);
    (*levels)[1] = true;
    (*stars)[2] = 3;
    // Comparing the shared pointers checks that it is the same array object, not merely one with
    // equal contents.
    EXPECT_EQ(data.getStars(), stars);
    EXPECT_EQ(data.getLevels(), levels);
    EXPECT_EQ(levelDataText(data),
              "Stars=[0,0,3] highScore=0 Levels=[false,true,false] IsGameStartedFirstTime=false");
}

// Streams that the reference serializer does not write but the format allows:
// other ids, other orders, arrays written in place, the general array record.
TEST(LevelDataReader, AcceptsEveryValidLayout) {
    struct Case {
        const char* name;
        Bytes stream;
        const char* values;
    };
    std::vector<Case> cases;
    {
        StreamBuilder s;
        s.header(7).library(40).levelDataClass(7, 40);
        // The values follow the class's member order: Stars refers to 9, highScore is 5, Levels
        // refers to 8, and the flag is 1. The arrays then arrive as 8 before 9, so they have to be
        // matched by id and not by position.
        s.ref(9).i32(5).ref(8).u8(1);
        s.bools(8, {true, false}).ints(9, {1, 2}).end();
        cases.push_back(
            {"other ids, arrays in reverse order", s.bytes,
             "Stars=[1,2] highScore=5 Levels=[true,false] IsGameStartedFirstTime=true"});
    }
    {
        StreamBuilder s;
        // The pairs of type numbers run parallel to the names, so Levels takes {7, 1} and
        // highScore {0, 8}. The values written next must keep that same order: reference 3, flag
        // 0, reference 4, then -7.
        s.header(1).library(2).levelDataClass(
            1, 2, {"Levels", "IsGameStartedFirstTime", "Stars", "highScore"},
            {{7, 1}, {0, 1}, {7, 8}, {0, 8}});
        s.ref(3).u8(0).ref(4).i32(-7);
        s.bools(3, {false}).ints(4, {3}).end();
        cases.push_back({"members in another order", s.bytes,
                         "Stars=[3] highScore=-7 Levels=[false] IsGameStartedFirstTime=false"});
    }
    {
        StreamBuilder s;
        // Here the references point backwards: arrays 3 and 4 are already in the stream when the
        // class record names them, and the root named by the header comes last.
        s.header(5).ints(3, {2}).bools(4, {true}).library(2).levelDataClass(5, 2);
        s.ref(3).i32(0).ref(4).u8(0).end();
        cases.push_back({"arrays before the record that refers to them", s.bytes,
                         "Stars=[2] highScore=0 Levels=[true] IsGameStartedFirstTime=false"});
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(1, 2);
        // The array record itself stands where a reference would. Library 6 comes between
        // highScore and the Levels array, so the reader has to take in that record and still treat
        // the next one as the value of Levels.
        s.ints(3, {1, 1}).i32(0).library(6, "Inline").bools(4, {true, true}).u8(0).end();
        cases.push_back(
            {"arrays written in place, a library record before one", s.bytes,
             "Stars=[1,1] highScore=0 Levels=[true,true] IsGameStartedFirstTime=false"});
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(1, 2);
        s.null().i32(0).ref(3).u8(0);
        // In order: record type 7, object id 3, array kind 0, rank 1, length 2, two bytes for the
        // element type, then the elements 1 and 0.
        s.u8(7).i32(3).u8(0).i32(1).i32(2).u8(0).u8(1).u8(1).u8(0).end(); // BinaryArray bool[2]
        cases.push_back(
            {"the general array record", s.bytes,
             "Stars=null highScore=0 Levels=[true,false] IsGameStartedFirstTime=false"});
    }
    {
        StreamBuilder s;
        // Null members need no array records, so the stream ends straight after the flag.
        s.header(-3).library(2).levelDataClass(-3, 2).null().i32(1).null().u8(1).end();
        cases.push_back({"a negative id on the unreferenced root", s.bytes,
                         "Stars=null highScore=1 Levels=null IsGameStartedFirstTime=true"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(textOf(readLevelData(c.stream)), c.values);
    }
}

TEST(LevelDataReader, RefusesEverythingElseWithAReason) {
    // A well-formed beginning only: the members refer to arrays 3 and 4, but neither the arrays
    // nor the closing record is written. Each case appends its own ending, and every call returns
    // a fresh builder.
    auto valid = [] {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(1, 2).ref(3).i32(0).ref(4).u8(0);
        return s;
    };
    struct Case {
        const char* name;
        Bytes stream;
        const char* says;
    };
    std::vector<Case> cases;
    // The builder is taken by value, so moving its bytes out leaves the caller's own builder
    // alone.
    auto add = [&](const char* name, StreamBuilder s, const char* says) {
        cases.push_back({name, std::move(s.bytes), says});
    };
    // The array claims 0x7fffffff elements while only four bytes of data follow. The expected
    // error is about the claim itself, so it has to be checked against the stream.
    add("array length far past the end", valid().u8(15).i32(3).i32(0x7fffffff).u8(8).i32(0),
        "claims 2147483647 elements");
    {
        StreamBuilder s;
        // Four bytes of 0xff give 28 set bits and 0x07 adds three more at bit 28, which makes
        // 2147483647, the largest 31-bit length.
        s.header(1).u8(12).i32(2).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x07).str("x");
        add("string length far past the end", s, "library name claims 2147483647 bytes");
    }
    {
        StreamBuilder s;
        // The last byte is 0x7f instead of 0x07, so bits above the 31st are set and the prefix
        // itself is refused.
        s.header(1).u8(12).i32(2).u8(0xff).u8(0xff).u8(0xff).u8(0xff).u8(0x7f);
        add("string length beyond 31 bits", s, "too large");
    }
    add("negative array length", valid().u8(15).i32(3).i32(-1).u8(8), "negative length");
    add("bytes after MessageEnd", valid().ints(3, {}).bools(4, {}).end().u8(0),
        "1 bytes follow the MessageEnd record");
    add("no MessageEnd", valid().ints(3, {}).bools(4, {}), "before the MessageEnd record");
    add("boolean that is neither 0 nor 1",
        StreamBuilder(valid()).ints(3, {}).u8(15).i32(4).i32(1).u8(1).u8(2).end(), "not 0 or 1");
    // Only array 3 is written, which leaves the Levels reference to 4 without a target.
    add("reference to a missing array", valid().ints(3, {}).end(), "refers to object 4");
    // Both ids resolve here; the fault is that array 3 holds booleans where Stars needs integers.
    add("arrays of swapped element types", valid().bools(3, {}).ints(4, {}).end(),
        "Stars refers to a Boolean array");
    add("an array nobody refers to", valid().ints(3, {}).bools(4, {}).ints(5, {}).end(),
        "array object 5");
    {
        StreamBuilder s;
        s.header(9).library(2).levelDataClass(1, 2).null().i32(0).null().u8(0).end();
        add("root id naming another object", s, "names object 9 as the root");
    }
    // Array 4 is missing as well, but the reason given must be the repeated id.
    add("duplicate object id", valid().ints(3, {}).bools(3, {}).end(), "object id 3 is used twice");
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(
            1, 2, {"Stars", "highScore", "Levels", "IsGameStartedFirstTime", "Extra"},
            {{7, 8}, {0, 8}, {7, 1}, {0, 1}, {0, 8}});
        add("a fifth member", s, "has 5 members");
    }
    {
        StreamBuilder s;
        // Four names keep the member count right, so the refusal has to come from the name.
        s.header(1).library(2).levelDataClass(1, 2, {"Stars", "highScore", "Levels", "Other"});
        add("an unknown member", s, "member 'Other'");
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(1, 2, {"Stars", "highScore", "Levels", "Stars"});
        add("a member named twice", s, "'Stars' twice");
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(
            1, 2, {"Stars", "highScore", "Levels", "IsGameStartedFirstTime"},
            {{7, 9}, {0, 8}, {7, 1}, {0, 1}});
        add("stars of another element type", s, "'Stars' is declared as an Int64 array");
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(1, 5);
        add("a library nobody declared", s, "names library 5");
    }
    {
        StreamBuilder s = valid();
        s.levelDataClass(5, 2);
        add("a second LevelData", s, "second LevelData");
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(
            1, 2, {"Stars", "highScore", "Levels", "IsGameStartedFirstTime"},
            {{7, 8}, {0, 8}, {7, 1}, {0, 1}}, "Level.Data");
        add("another class name", s, "'Level.Data'");
    }
    // The string has id 3, the very id Stars refers to, and is still refused for its record type.
    add("a string object", valid().u8(6).i32(3).str("hi"),
        "BinaryObjectString record has no place");
    {
        StreamBuilder s;
        // The header is written by hand to change its version: type 0, root id 1, then -1, major 2
        // and minor 0, which is the usual 17 bytes.
        s.u8(0).i32(1).i32(-1).i32(2).i32(0);
        add("format version 2.0", s, "version 2.0");
    }
    {
        StreamBuilder s;
        s.header(1).library(2).levelDataClass(1, 2).u8(6).i32(3).str("x");
        add("a string where the stars belong", s, "Stars holds a BinaryObjectString record");
    }
    {
        StreamBuilder s;
        s.header(1).library(2).library(2);
        add("a library declared twice", s, "library id 2 is declared twice");
    }
    {
        StreamBuilder s;
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a continuation byte, which would
        // lie between 0x80 and 0xBF.
        s.header(1).u8(12).i32(2).str("\xc3\x28");
        add("a library name that is not UTF-8", s, "not valid UTF-8");
    }
    {
        StreamBuilder s = valid();
        // The same record as the bool[2] accepted above, but with array kind 1 instead of 0 and no
        // elements, so the kind is what gets it refused.
        s.ints(3, {}).u8(7).i32(4).u8(1).i32(1).i32(0).u8(0).u8(1).end();
        add("a jagged array", s, "not a single-dimensional");
    }
    // The length is 0, so the element type must be refused even when there is no element to read.
    add("an array of doubles", valid().u8(15).i32(3).i32(0).u8(6), "Double elements");
    add("a header alone", StreamBuilder().header(1), "before the MessageEnd record");

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readLevelData(c.stream);
        EXPECT_FALSE(read.ok()) << textOf(read);
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
}

TEST(LevelDataText, PrintsAndParsesTheFixturesForm) {
    for (const auto& f : fixtures("valid")) {
        auto parsed = parseLevelDataText(f.values);
        ASSERT_TRUE(parsed.ok()) << f.values << ": " << parsed.error;
        EXPECT_EQ(levelDataText(*parsed.record), f.values);
    }
    // The two ends of the 32-bit range must survive parsing, and [] must give an empty array
    // rather than a null one, since getLevels() is dereferenced below.
    auto extreme = parseLevelDataText(
        "Stars=[-2147483648,2147483647,0] highScore=-1 Levels=[] IsGameStartedFirstTime=true");
    ASSERT_TRUE(extreme.ok()) << extreme.error;
    EXPECT_EQ(extreme.record->getStars()->at(0), -2147483648);
    EXPECT_EQ(extreme.record->getStars()->at(1), 2147483647);
    EXPECT_TRUE(extreme.record->getLevels()->empty());
}

TEST(LevelDataText, RefusesMalformedTextSayingWhere) {
    const char* good =
        "Stars=[0,2,3] highScore=0 Levels=[true,true,false] IsGameStartedFirstTime=false";
    // The complete line is accepted first, so the refusals below come from what each text changes
    // and not from the form as a whole.
    ASSERT_TRUE(parseLevelDataText(good).ok());
    // Columns count from 1. In "Stars=[0,,3]" the second comma is character 10, where a number was
    // due. In the last case the escape character is also at column 10, and the error must show it
    // as \x1B with the excerpt ending after twelve characters.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "column 1: expected 'Stars='"},
        {"Stars=[0,2,3] highScore=0 Levels=[true,true,false]",
         "expected ' IsGameStartedFirstTime='"},
        {"Stars=[0,2,3 highScore=0", "expected ',' or ']'"},
        {"Stars=[0,,3] highScore=0", "column 10: expected a whole number"},
        {"Stars=[0,2,3] highScore=01 Levels=[] IsGameStartedFirstTime=false", "leading zeros"},
        {"Stars=[-0] highScore=0 Levels=[] IsGameStartedFirstTime=false", "leading zeros"},
        {"Stars=[2147483648] highScore=0 Levels=[] IsGameStartedFirstTime=false", "-2147483648 to"},
        {"Stars=[+1] highScore=0 Levels=[] IsGameStartedFirstTime=false", "a whole number"},
        {"Stars=[1] highScore=0 Levels=[yes] IsGameStartedFirstTime=false", "true or false"},
        {"Stars=[1] highScore=0 Levels=nil IsGameStartedFirstTime=false", "'[' or null"},
        {"Stars=[1] highScore=0 Levels=[] IsGameStartedFirstTime=False", "true or false"},
        {"Stars=[1] highScore=0 Levels=[] IsGameStartedFirstTime=false ", "the end of the text"},
        {"Stars=[1]  highScore=0 Levels=[] IsGameStartedFirstTime=false", "' highScore='"},
        {"highScore=0 Stars=[1] Levels=[] IsGameStartedFirstTime=false", "'Stars='"},
        {"Stars=[1, 2] highScore=0 Levels=[] IsGameStartedFirstTime=false", "a whole number"},
        {"Stars=[1]\x1b[2J highScore=0 Levels=[] IsGameStartedFirstTime=false",
         "column 10: expected ' highScore=', found \"\\x1B[2J highSco\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parseLevelDataText(c.text);
        EXPECT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error.find(c.says), std::string::npos) << parsed.error;
    }
}

} // namespace
