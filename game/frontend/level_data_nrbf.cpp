// The progress file's encoding: the .NET binary object stream ([MS-NRBF]) of
// one LevelData object and its two arrays.
//
// The reader is deliberately narrow. It understands the records that can
// carry a LevelData graph and refuses everything else with a reason, because
// the format has no checksum: strictness is the only way a damaged or foreign
// file is told apart from a player's progress. Every length is checked against
// the bytes that are left before anything is reserved for it, and what the
// records build is charged against a budget of a few times the file's size, so
// a crafted file of many tiny records cannot make the reader many times larger
// than the file.

#include "game/frontend/level_data.h"

#include <array>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace {

// The values are the type bytes that open records in the stream, and recordName indexes its table
// with them, so the numbering and that table must stay in step. The gap from 18 to 20 matches the
// table's null entries.
enum Record : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    MethodCall = 21,
    MethodReturn = 22,
};

// How a class record describes each member's type. Some kinds carry extra data in the type table:
// a primitive code for Primitive and PrimitiveArray, a name for SystemClass, a name and a library
// id for Class.
enum BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Just the two element types that LevelData uses. Other codes are still recognised by
// validPrimitive and primitiveName, so that a refusal can say what was found.
enum PrimitiveType : std::uint8_t { Boolean = 1, Int32 = 8 };

// Used for refusal texts only. The null entries and any byte past the table fall through to the
// numeric form, so byte 19 gives "unknown record type 19" and no input byte indexes out of range.
std::string recordName(std::uint8_t type) {
    static const std::array<const char*, 23> names = {
        "SerializationHeader",
        "ClassWithId",
        "SystemClassWithMembers",
        "ClassWithMembers",
        "SystemClassWithMembersAndTypes",
        "ClassWithMembersAndTypes",
        "BinaryObjectString",
        "BinaryArray",
        "MemberPrimitiveTyped",
        "MemberReference",
        "ObjectNull",
        "MessageEnd",
        "BinaryLibrary",
        "ObjectNullMultiple256",
        "ObjectNullMultiple",
        "ArraySinglePrimitive",
        "ArraySingleObject",
        "ArraySingleString",
        nullptr,
        nullptr,
        nullptr,
        "MethodCall",
        "MethodReturn",
    };
    if (type < names.size() && names[type]) return names[type];
    return "unknown record type " + std::to_string(type);
}

// The table is indexed by the primitive code. The question marks hold the places of codes 0 and 4,
// which validPrimitive rejects as well, so those print as numbers.
std::string primitiveName(std::uint8_t type) {
    static const std::array<const char*, 19> names = {
        "?",      "Boolean", "Byte",   "Char",  "?",      "Decimal",  "Double",
        "Int16",  "Int32",   "Int64",  "SByte", "Single", "TimeSpan", "DateTime",
        "UInt16", "UInt32",  "UInt64", "Null",  "String"};
    if (type < names.size() && names[type][0] != '?') return names[type];
    return "unknown primitive type " + std::to_string(type);
}

bool validPrimitive(std::uint8_t type) {
    return type >= 1 && type <= 18 && type != 4;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool validUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        std::uint8_t c = s[i];
        // n counts the continuation bytes still to come, and cp collects the code point from the
        // payload bits of the lead byte and then of each follower.
        std::size_t n;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The loop condition keeps i below the size, so the subtraction cannot wrap. Testing here
        // keeps the reads below inside the span when a sequence is cut off at the end.
        if (s.size() - i - 1 < n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Two-byte forms need no overlong test because leads C0 and C1 were already turned away.
        // For example ED A0 80 decodes to 0xD800, a surrogate, and F4 90 80 80 decodes to
        // 0x110000, past the last code point; both are refused.
        if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// Thrown from any depth of the reader and caught in readLevelData, which turns it into the error
// text, so it never reaches callers.
struct Refusal {
    std::string reason;
};

// An array object as found in the stream, before the record claims it.
struct ArrayObject {
    // Decides which of the two vectors below is filled; the other stays empty.
    std::uint8_t element = 0; // Int32 or Boolean
    std::vector<std::int32_t> ints;
    std::vector<bool> bools;
    // Position of the array record's type byte, kept so that an array nobody refers to can still
    // be located in the refusal once reading is over.
    std::size_t offset = 0;
    // Set when a LevelData member takes the array. Anything still unset at the end of assemble
    // makes the whole file refused.
    bool claimed = false;
};

// A LevelData member that holds an array: null, or the id of an array object.
struct ArrayRef {
    // The id is meaningful only when this is false, so callers test it before they look the array
    // up.
    bool isNull = true;
    std::int32_t id = 0;
};

// These values are indexes into kFields, so both lists must keep the same order.
enum Field { StarsField, HighScoreField, LevelsField, FlagField };

// One member's expected declaration. The needs text completes the refusal sentence when a file
// declares the member with another type.
struct FieldSpec {
    std::string_view name;
    std::uint8_t binaryType;
    std::uint8_t primitive;
    std::string_view needs;
};

// Shared by both directions: the reader matches names and types against it in any order, while the
// writer emits it as it stands. Reordering it also means reordering the values that writeLevelData
// emits by hand.
constexpr std::array<FieldSpec, 4> kFields = {{
    {"Stars", PrimitiveArray, Int32, "an Int32 array"},
    {"highScore", Primitive, Int32, "an Int32"},
    {"Levels", PrimitiveArray, Boolean, "a Boolean array"},
    {"IsGameStartedFirstTime", Primitive, Boolean, "a Boolean"},
}};

// Reads one stream in a single forward pass, then joins the pieces. Arrays and references are
// collected while the records go by and are resolved only in assemble, because an array may come
// before, inside or after the class record. One instance serves one call of read, since the cursor
// and the tables are not reset.
class StreamReader {
  public:
    explicit StreamReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes), budget_(kBudgetBase + kBudgetFactor * bytes.size()) {}

    // What the reader may build: this many times the file's size, plus a little
    // so that the smallest files are never short. With the bytes themselves and
    // what the estimate leaves out, the whole read stays within four times the file.
    static constexpr std::size_t kBudgetFactor = 3;
    // Without this allowance a very small file could fail on bookkeeping costs alone. A 1000-byte
    // file may be charged up to 4096 + 3 * 1000 = 7096 bytes.
    static constexpr std::size_t kBudgetBase = 4096;

    // Leaves either with a complete record or by a throw, so a half-built result is never
    // returned.
    std::shared_ptr<LevelData> read() {
        if (bytes_.empty()) throw Refusal{"the file is empty"};
        readHeader();
        for (;;) {
            // Remembered before the type byte is consumed, so refusals point at the start of the
            // record and not at the spot inside it where reading stopped.
            recordStart_ = pos_;
            if (pos_ == bytes_.size())
                refuse("the file ends before the MessageEnd record, so it was cut short");
            std::uint8_t type = u8("a record type");
            if (type == MessageEnd) break;
            readTopLevelRecord(type);
        }
        // Checked before assembling, so trailing data is refused even when the graph in front of
        // it is complete.
        if (pos_ != bytes_.size())
            refuse(std::to_string(bytes_.size() - pos_) +
                   " bytes follow the MessageEnd record; a progress file ends there");
        return assemble();
    }

  private:
    // Uses the start of the current top-level record. An array written in place inside the class
    // record is therefore reported at the class record's position.
    [[noreturn]] void refuse(const std::string& reason) const {
        throw Refusal{reason + " (record at byte " + std::to_string(recordStart_) + ")"};
    }

    // Every fixed-size read goes through here before touching the bytes. The cursor never passes
    // the end, so the subtraction cannot wrap, and comparing this way avoids adding n to the
    // position.
    void need(std::size_t n, std::string_view what) const {
        if (bytes_.size() - pos_ < n)
            refuse("the file ends inside " + std::string(what) + ", so it was cut short");
    }
    std::uint8_t u8(std::string_view what) {
        need(1, what);
        return bytes_[pos_++];
    }
    // Assembled byte by byte, low byte first, so the result does not depend on the host's byte
    // order. The widening to unsigned comes before the shifts, which keeps the top byte from being
    // shifted into a sign bit. The bytes 2C 01 00 00 give 300 and four FF bytes give -1.
    std::int32_t i32(std::string_view what) {
        need(4, what);
        std::uint32_t v = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
                          std::uint32_t(bytes_[pos_ + 2]) << 16 |
                          std::uint32_t(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    std::size_t remaining() const { return bytes_.size() - pos_; }

    // A LengthPrefixedString: a 7-bit encoded length of at most five bytes,
    // then that many bytes of UTF-8.
    std::string string(std::string_view what) {
        std::uint32_t length = 0;
        // Has no bound of its own: the check on the fifth byte also rejects a set continuation
        // bit, so the loop ends there at the latest.
        for (int i = 0;; ++i) {
            std::uint8_t b = u8(what);
            // Four bytes supply 28 bits, so the fifth may add only three more, which caps the
            // length at 2^31 - 1.
            if (i == 4 && b > 0x07) refuse("the length of " + std::string(what) + " is too large");
            // The lowest seven bits come first: the bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 =
            // 300.
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        // Must come before subspan, which requires the range to lie inside the span, and before
        // the string is allocated.
        if (length > remaining())
            refuse(std::string(what) + " claims " + std::to_string(length) +
                   " bytes, more than the " + std::to_string(remaining()) + " left in the file");
        auto text = bytes_.subspan(pos_, length);
        if (!validUtf8(text)) refuse(std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return std::string(text.begin(), text.end());
    }

    void readHeader() {
        recordStart_ = 0;
        // Indexing is allowed because read has already refused an empty file.
        if (bytes_[0] != SerializedStreamHeader) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02x", bytes_[0]);
            refuse(std::string("the file does not start with a serialization header (first byte ") +
                   hex + "), so it is not a progress file");
        }
        pos_ = 1;
        // Kept until assemble, since the class record that it should name has not been read yet.
        rootId_ = i32("the serialization header");
        i32("the serialization header"); // header id: names remoting headers, never used here
        std::int32_t major = i32("the serialization header");
        std::int32_t minor = i32("the serialization header");
        if (major != 1 || minor != 0)
            refuse("the stream is format version " + std::to_string(major) + "." +
                   std::to_string(minor) + "; only version 1.0 exists");
    }

    // Each branch consumes its record completely, leaving the cursor on the next type byte, or
    // throws. References and nulls are refused here because they are meaningful only as member
    // values, where readArrayMember handles them.
    void readTopLevelRecord(std::uint8_t type) {
        switch (type) {
        case BinaryLibrary:
            readLibrary();
            return;
        case ClassWithMembersAndTypes:
            readLevelDataClass();
            return;
        case SystemClassWithMembers:
        case ClassWithMembers:
        case SystemClassWithMembersAndTypes:
            // Needs no return because the call always throws.
            refuseForeignClass(type);
        case ArraySinglePrimitive:
            readArraySinglePrimitive();
            return;
        case BinaryArray:
            readBinaryArray();
            return;
        default:
            refuse("a " + recordName(type) +
                   " record has no place in a progress file, which holds one LevelData "
                   "record and its arrays");
        }
    }

    void readLibrary() {
        std::int32_t id = i32("a BinaryLibrary record");
        if (id <= 0) refuse("library id " + std::to_string(id) + " is not positive");
        // Read to move past it and to check its encoding; the text itself is dropped, so any
        // library name is accepted.
        string("the library name");
        // Charged before the insert, so the budget stops the growth before the set node is
        // allocated.
        charge(nodeCost<std::int32_t>(), "library " + std::to_string(id));
        if (!libraries_.insert(id).second)
            refuse("library id " + std::to_string(id) + " is declared twice");
    }

    // Heap bytes a tree node of `Value` takes: the value and the node's links.
    template <class Value> static constexpr std::size_t nodeCost() {
        // An estimate, not a measurement. With 8-byte pointers an Int32 node counts as 4 + 32 = 36
        // bytes, while a library record with an empty name takes 6 bytes in the file. That is six
        // times its size against a factor of three, so a long enough run of such records is
        // refused.
        return sizeof(Value) + 4 * sizeof(void*);
    }
    void charge(std::size_t bytes, std::string_view what) {
        // The spent amount never exceeds the budget, so the subtraction cannot wrap, whereas
        // adding first could overflow for a huge request.
        if (bytes <= budget_ - spent_) {
            spent_ += bytes;
            return;
        }
        refuse(std::string(what) + " would take the reader past " + std::to_string(budget_) +
               " bytes of memory, more than " + std::to_string(kBudgetFactor) +
               " times the file's size; a progress file holds one record and two arrays");
    }

    // Objects share one id space, so an array cannot reuse the class record's id or another
    // array's. Library ids live in a separate set and may coincide with object ids. Zero is always
    // refused; negative ids pass only when the caller allows them, as the class record does.
    void claimObjectId(std::int32_t id, bool mustBePositive) {
        charge(nodeCost<std::int32_t>(), "object " + std::to_string(id));
        if (id == 0 || (mustBePositive && id < 0))
            refuse("object id " + std::to_string(id) + " is not positive");
        if (!objectIds_.insert(id).second)
            refuse("object id " + std::to_string(id) + " is used twice");
    }

    // Any other class: name it in the refusal, so a file from another program
    // says what it holds.
    [[noreturn]] void refuseForeignClass(std::uint8_t type) {
        // The class record kinds sent here all begin with the object id and the class name, so
        // these two reads work without knowing the rest of the layout.
        std::int32_t id = i32("a class record");
        std::string name = string("the class name");
        std::string what = "'" + name + "'";
        // Here the class is the right one but its record form is not, so the text names the form
        // too; otherwise the message would contradict itself.
        if (name == "LevelData") what += " written as a " + recordName(type) + " record";
        if (id == rootId_) refuse("the root object is a " + what + ", not a LevelData record");
        refuse("the file holds a " + what + " object besides the LevelData record");
    }

    // Works through the record in stream order: id and name, member names, type kinds, the extra
    // type data, library id and finally the values. All declarations are verified before any value
    // is read, because the values carry no type of their own and would be misread under a wrong
    // declaration.
    void readLevelDataClass() {
        std::int32_t id = i32("the class record");
        std::string name = string("the class name");
        if (name != "LevelData") {
            if (id == rootId_)
                refuse("the root object is a '" + name + "', not a LevelData record");
            refuse("the file holds a '" + name + "' object besides the LevelData record");
        }
        if (levelData_) refuse("the file holds a second LevelData record");
        // Claimed before the members are read, so an array written in place cannot take the same
        // id.
        claimObjectId(id, false);
        levelDataId_ = id;

        std::int32_t count = i32("the LevelData member count");
        if (count != 4)
            refuse("LevelData has " + std::to_string(count) +
                   " members; it needs exactly Stars, highScore, Levels and "
                   "IsGameStartedFirstTime");
        std::array<std::string, 4> names;
        for (auto& n : names)
            n = string("a member name");
        // The kinds of all members come first and the extra data for each follows as a second run,
        // so two loops are needed.
        std::array<std::uint8_t, 4> kinds{};
        for (auto& k : kinds)
            k = u8("the member types");
        // Stays 0 for kinds without a primitive code.
        std::array<std::uint8_t, 4> primitives{};
        for (int i = 0; i < 4; ++i) {
            switch (kinds[i]) {
            case Primitive:
            case PrimitiveArray:
                primitives[i] = u8("the member types");
                if (!validPrimitive(primitives[i]))
                    refuse("member '" + names[i] + "' has " + primitiveName(primitives[i]));
                break;
            case String:
            case Object:
            case ObjectArray:
            case StringArray:
                break;
            case SystemClass:
                // The names and ids of kinds that LevelData never uses are still consumed, so the
                // cursor stays aligned and the later check can say which type the member was
                // declared with.
                string("a member's class name");
                break;
            case Class:
                string("a member's class name");
                i32("a member's library id");
                break;
            default:
                refuse("member '" + names[i] + "' has unknown member type " +
                       std::to_string(kinds[i]));
            }
        }
        // A library must be declared ahead of the class that names it. One that appears only
        // inside a member value comes too late for this check.
        std::int32_t library = i32("the class record's library id");
        if (!libraries_.count(library))
            refuse("LevelData names library " + std::to_string(library) +
                   ", which no earlier BinaryLibrary record declares");

        // Members are matched by name, as the reference reader does, so their
        // order in the stream does not matter.
        std::array<int, 4> fieldOf{};
        std::array<bool, 4> seen{};
        for (int i = 0; i < 4; ++i) {
            int f = 0;
            while (f < 4 && kFields[f].name != names[i])
                ++f;
            // Has to precede the lookup in seen, which has no entry 4. With exactly four members,
            // none unknown and none repeated, every field is present once, so no separate check
            // for missing members is needed.
            if (f == 4) refuse("LevelData has a member '" + names[i] + "' that it does not know");
            if (seen[f]) refuse("LevelData names member '" + names[i] + "' twice");
            seen[f] = true;
            if (kinds[i] != kFields[f].binaryType || primitives[i] != kFields[f].primitive)
                refuse("member '" + names[i] + "' is declared as " +
                       describe(kinds[i], primitives[i]) + "; it needs " +
                       std::string(kFields[f].needs));
            fieldOf[i] = f;
        }

        // Values follow in the order the file declared its members, not in kFields order, hence
        // the switch on the mapped field.
        Values values;
        for (int i = 0; i < 4; ++i) {
            switch (fieldOf[i]) {
            case StarsField:
                values.stars = readArrayMember("Stars", Int32);
                break;
            case HighScoreField:
                values.highScore = i32("the highScore value");
                break;
            case LevelsField:
                values.levels = readArrayMember("Levels", Boolean);
                break;
            case FlagField:
                values.flag = boolean("the IsGameStartedFirstTime value");
                break;
            }
        }
        // Set last. From here on the value also marks that a LevelData record was seen, and a
        // second one is refused.
        levelData_ = values;
    }

    static std::string withArticle(const std::string& noun) {
        bool vowel =
            !noun.empty() && std::string_view("AEIOU").find(noun[0]) != std::string_view::npos;
        return (vowel ? "an " : "a ") + noun;
    }

    static std::string describe(std::uint8_t kind, std::uint8_t primitive) {
        switch (kind) {
        case Primitive:
            return withArticle(primitiveName(primitive));
        case PrimitiveArray:
            return withArticle(primitiveName(primitive) + " array");
        case String:
            return "a string";
        case Object:
            return "an object";
        case SystemClass:
            return "a system class";
        case Class:
            return "a class";
        case ObjectArray:
            return "an object array";
        case StringArray:
            return "a string array";
        default:
            return "an unknown type";
        }
    }

    bool boolean(std::string_view what) {
        // Stricter than treating any nonzero byte as true: a byte such as 2 is taken as damage.
        // Array elements go through the same check.
        std::uint8_t b = u8(what);
        if (b > 1) refuse(std::string(what) + " is " + std::to_string(b) + ", not 0 or 1");
        return b == 1;
    }

    // A member that holds an array: a reference, null, or the array record
    // itself written in place; a BinaryLibrary record may come first.
    ArrayRef readArrayMember(std::string_view member, std::uint8_t element) {
        // Allows a single library record before the value; a second one leaves the switch and ends
        // in the refusal below.
        bool library = false;
        for (;;) {
            std::size_t at = pos_;
            std::uint8_t type = u8("the " + std::string(member) + " value");
            switch (type) {
            case BinaryLibrary:
                if (library) break;
                library = true;
                readLibrary();
                continue;
            case ObjectNull:
                return {};
            case MemberReference: {
                std::int32_t id = i32("a MemberReference record");
                if (id <= 0)
                    refuse(std::string(member) + " refers to object id " + std::to_string(id) +
                           ", which is not positive");
                // The id is not looked up yet because the array may still lie ahead, as it does in
                // files from writeLevelData.
                return {false, id};
            }
            case ArraySinglePrimitive:
                // The array goes into the same table as top-level ones and only its id is kept, so
                // both placements end up alike. Whether its element type suits the member is
                // checked later, in claim.
                return {false, readArraySinglePrimitive()};
            case BinaryArray:
                return {false, readBinaryArray()};
            default:
                break;
            }
            pos_ = at;
            refuse(std::string(member) + " holds a " + recordName(type) + " record; it needs " +
                   (element == Int32 ? "an Int32 array" : "a Boolean array") + " or null");
        }
    }

    // Common tail of both array record forms. The length is checked for sign, for element type and
    // against the bytes left before any storage is charged or reserved.
    std::int32_t readElements(std::size_t at, std::int32_t id, std::int32_t length,
                              std::uint8_t element) {
        if (length < 0)
            refuse("array " + std::to_string(id) + " has negative length " +
                   std::to_string(length));
        if (element != Int32 && element != Boolean)
            refuse("array " + std::to_string(id) + " holds " + primitiveName(element) +
                   " elements; a progress file has only Int32 and Boolean arrays");
        std::size_t size = element == Int32 ? 4 : 1;
        // Dividing the remaining bytes avoids a multiplication that could overflow. With 10 bytes
        // left, an Int32 array may claim at most 10 / 4 = 2 elements.
        if (std::size_t(length) > remaining() / size)
            refuse("array " + std::to_string(id) + " claims " + std::to_string(length) +
                   " elements, more than the " + std::to_string(remaining()) +
                   " bytes left in the file could hold");
        // Booleans are estimated as packed bits in 64-bit words: 65 of them need (65 + 63) / 64 =
        // 2 words, or 16 bytes, although they take 65 bytes in the file.
        const std::size_t storage = element == Int32
                                        ? std::size_t(length) * sizeof(std::int32_t)
                                        : (std::size_t(length) + 63) / 64 * sizeof(std::uint64_t);
        charge(nodeCost<std::pair<const std::int32_t, ArrayObject>>() + storage,
               "array " + std::to_string(id));
        ArrayObject array;
        array.element = element;
        array.offset = at;
        if (element == Int32) {
            array.ints.reserve(std::size_t(length));
            for (std::int32_t i = 0; i < length; ++i)
                array.ints.push_back(i32("an array"));
        } else {
            array.bools.reserve(std::size_t(length));
            for (std::int32_t i = 0; i < length; ++i)
                array.bools.push_back(boolean("a Boolean array element"));
        }
        // The id was claimed as unique by the caller, so the insertion cannot meet an existing
        // entry.
        arrays_.emplace(id, std::move(array));
        return id;
    }

    std::int32_t readArraySinglePrimitive() {
        // The type byte is already consumed, so the record began one byte back. This is exact for
        // arrays written in place too, unlike recordStart_.
        std::size_t at = pos_ - 1;
        std::int32_t id = i32("an ArraySinglePrimitive record");
        claimObjectId(id, true);
        std::int32_t length = i32("an ArraySinglePrimitive record");
        std::uint8_t element = u8("an ArraySinglePrimitive record");
        return readElements(at, id, length, element);
    }

    // The general array record, accepted in the one shape that means the
    // same as ArraySinglePrimitive: one dimension, zero-based, primitive items.
    std::int32_t readBinaryArray() {
        std::size_t at = pos_ - 1;
        std::int32_t id = i32("a BinaryArray record");
        claimObjectId(id, true);
        std::uint8_t shape = u8("a BinaryArray record");
        // Refused before the rank and lengths are read, because other shapes can have a different
        // layout from here on.
        if (shape != 0)
            refuse("array " + std::to_string(id) +
                   " is not a single-dimensional zero-based array (shape " + std::to_string(shape) +
                   ")");
        std::int32_t rank = i32("a BinaryArray record");
        if (rank != 1)
            refuse("array " + std::to_string(id) + " has " + std::to_string(rank) +
                   " dimensions; the record's arrays have one");
        std::int32_t length = i32("a BinaryArray record");
        std::uint8_t kind = u8("a BinaryArray record");
        if (kind != Primitive)
            refuse("array " + std::to_string(id) + " holds " + describe(kind, 0) +
                   " items; the record's arrays hold Int32 or Boolean values");
        std::uint8_t element = u8("a BinaryArray record");
        return readElements(at, id, length, element);
    }

    // Member values as read, with the arrays still as references until assemble resolves them.
    struct Values {
        ArrayRef stars;
        std::int32_t highScore = 0;
        ArrayRef levels;
        bool flag = false;
    };

    // Problems of the graph as a whole belong to no one record.
    [[noreturn]] static void refuseGraph(const std::string& reason) { throw Refusal{reason}; }

    // Must not be called for a null reference. It returns the stored array by reference so that
    // assemble can move the elements out. Stars and Levels demand different element types, so one
    // array can never satisfy both and be moved from twice.
    ArrayObject& claim(const ArrayRef& ref, std::string_view member, std::uint8_t element) {
        auto it = arrays_.find(ref.id);
        if (it == arrays_.end())
            refuseGraph(std::string(member) + " refers to object " + std::to_string(ref.id) +
                        ", which is not an array in the file");
        if (it->second.element != element)
            refuseGraph(std::string(member) + " refers to " +
                        withArticle(primitiveName(it->second.element) + " array") + "; it needs " +
                        primitiveName(element) + " elements");
        it->second.claimed = true;
        return it->second;
    }

    // Runs after MessageEnd, when all ids are known, and checks the graph as a whole: a record
    // exists, it is the root, its references lead to arrays of the right type, and no array is
    // left over.
    std::shared_ptr<LevelData> assemble() {
        if (!levelData_) refuseGraph("the file holds no LevelData record");
        if (rootId_ != levelDataId_)
            refuseGraph("the header names object " + std::to_string(rootId_) +
                        " as the root, but the LevelData record is object " +
                        std::to_string(levelDataId_));
        auto record = std::make_shared<LevelData>();
        // A null reference leaves the record's pointer null, while an array of length zero becomes
        // an empty vector, so the two stay distinct.
        if (!levelData_->stars.isNull)
            record->setStars(std::make_shared<std::vector<std::int32_t>>(
                std::move(claim(levelData_->stars, "Stars", Int32).ints)));
        if (!levelData_->levels.isNull)
            record->setLevels(std::make_shared<std::vector<bool>>(
                std::move(claim(levelData_->levels, "Levels", Boolean).bools)));
        record->setHighScore(levelData_->highScore);
        record->setIsGameStartedFirstTime(levelData_->flag);
        // Has to follow both claims, which set the flags it tests. Only arrays are checked; a
        // library that nothing names does not cause a refusal.
        for (const auto& [id, array] : arrays_)
            if (!array.claimed)
                refuseGraph("array object " + std::to_string(id) + " at byte " +
                            std::to_string(array.offset) + " is not part of the LevelData record");
        return record;
    }

    // A view of the caller's bytes, which must outlive the reader.
    std::span<const std::uint8_t> bytes_;
    std::size_t budget_;
    std::size_t spent_ = 0;
    // The next unread byte; it only moves past bytes that were checked to exist.
    std::size_t pos_ = 0;
    std::size_t recordStart_ = 0;
    std::int32_t rootId_ = 0;
    std::int32_t levelDataId_ = 0;
    std::set<std::int32_t> libraries_;
    std::set<std::int32_t> objectIds_;
    std::map<std::int32_t, ArrayObject> arrays_;
    std::optional<Values> levelData_;
};

// Mirrors the reader's primitives and appends to one growing buffer. It does not check that the
// records make sense together; writeLevelData is responsible for their order.
class StreamWriter {
  public:
    void u8(std::uint8_t v) { out.push_back(v); }
    void i32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(u >> (8 * i)));
    }
    void string(std::string_view s) {
        // The reader's length prefix holds at most 31 bits, so a longer string could not be read
        // back.
        if (s.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("string too long for the stream");
        auto n = static_cast<std::uint32_t>(s.size());
        // The loop runs at least once, so an empty string still gets its single zero length byte.
        // For 300 the first pass writes 44 with the continuation bit, AC, and the second writes
        // 02.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            u8(n ? b | 0x80 : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
    // Guards the narrowing to the signed 32-bit count; a larger size would turn negative or wrap
    // and describe a different array.
    static std::int32_t length(std::size_t n) {
        if (n > std::size_t(std::numeric_limits<std::int32_t>::max()))
            throw std::length_error("array too long for the stream");
        return static_cast<std::int32_t>(n);
    }
    std::vector<std::uint8_t> out;
};

} // namespace

LevelDataRead readLevelData(std::span<const std::uint8_t> bytes) noexcept {
    try {
        return {StreamReader(bytes).read(), {}};
    } catch (const Refusal& refusal) {
        return {nullptr, refusal.reason};
    } catch (...) {
        return {nullptr, "out of memory while reading the stream"};
    }
}

// May throw when a string or array is too long for the format or memory runs out, unlike
// readLevelData, which reports failure in its result.
std::vector<std::uint8_t> writeLevelData(const LevelData& data, std::string_view library) {
    constexpr std::int32_t kRootId = 1, kLibraryId = 2;
    StreamWriter w;
    w.u8(SerializedStreamHeader);
    w.i32(kRootId);
    // The header id, which readHeader reads and ignores. The two values after it are the version,
    // 1.0, the only one it accepts.
    w.i32(-1);
    w.i32(1);
    w.i32(0);

    w.u8(BinaryLibrary);
    w.i32(kLibraryId);
    w.string(library);

    w.u8(ClassWithMembersAndTypes);
    w.i32(kRootId);
    w.string("LevelData");
    w.i32(4);
    for (const auto& f : kFields)
        w.string(f.name);
    for (const auto& f : kFields)
        w.u8(f.binaryType);
    // Every entry in kFields is of a kind that carries a primitive code, so each contributes
    // exactly one byte here. A field of another kind would need different extra data.
    for (const auto& f : kFields)
        w.u8(f.primitive);
    w.i32(kLibraryId);

    auto stars = data.getStars();
    auto levels = data.getLevels();
    std::int32_t nextId = 3;
    // Ids are handed out only to arrays that exist, so with null Stars the Levels array gets id 3.
    // Zero is never a valid object id and can therefore stand for null.
    std::int32_t starsId = stars ? nextId++ : 0;
    std::int32_t levelsId = levels ? nextId++ : 0;
    auto reference = [&](std::int32_t id) {
        if (id) {
            w.u8(MemberReference);
            w.i32(id);
        } else {
            w.u8(ObjectNull);
        }
    };
    // The four values must follow the order of kFields, since the reader takes them in the order
    // the names were declared.
    reference(starsId);
    w.i32(data.getHighScore());
    reference(levelsId);
    w.u8(data.getIsGameStartedFirstTime() ? 1 : 0);

    // The arrays follow the class record that refers to them, under the ids chosen above. An empty
    // array is still written, with length 0, which keeps it apart from null.
    if (stars) {
        w.u8(ArraySinglePrimitive);
        w.i32(starsId);
        w.i32(StreamWriter::length(stars->size()));
        w.u8(Int32);
        for (std::int32_t v : *stars)
            w.i32(v);
    }
    if (levels) {
        w.u8(ArraySinglePrimitive);
        w.i32(levelsId);
        w.i32(StreamWriter::length(levels->size()));
        w.u8(Boolean);
        for (bool v : *levels)
            w.u8(v ? 1 : 0);
    }
    w.u8(MessageEnd);
    // The buffer is a member of a local object, so without the explicit move it would be copied.
    return std::move(w.out);
}
