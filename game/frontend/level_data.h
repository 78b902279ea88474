#pragma once
// The level progress record kept in the progress file, its file encoding
// (the .NET binary object stream, MS-NRBF, as the standard serializer writes it)
// and the one-line text form the progress tool and the tests use.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class LevelData {
  public:
    // Arrays are shared, never copied: level progression hands its own arrays
    // to the record and gets the record's arrays back. Either may be null.
    using Int32Array = std::shared_ptr<std::vector<std::int32_t>>;
    using BoolArray = std::shared_ptr<std::vector<bool>>;

    void setStars(Int32Array star) { Stars = std::move(star); }
    Int32Array getStars() const { return Stars; }
    void setHighScore(std::int32_t highscore) { highScore = highscore; }
    std::int32_t getHighScore() const { return highScore; }
    void setLevels(BoolArray levels) { Levels = std::move(levels); }
    BoolArray getLevels() const { return Levels; }
    void setIsGameStartedFirstTime(bool isGameStartedFirstTime) {
        IsGameStartedFirstTime = isGameStartedFirstTime;
    }
    bool getIsGameStartedFirstTime() const { return IsGameStartedFirstTime; }

  private:
    Int32Array Stars;
    std::int32_t highScore = 0;
    BoolArray Levels;
    bool IsGameStartedFirstTime = false;
};

// The library our files name in their BinaryLibrary record. Readers never look
// at it: they match the class name only.
inline constexpr std::string_view kLevelDataLibrary =
    "Hoofbeat, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// What reading a stream gave: the record, or why the stream was refused.
struct LevelDataRead {
    std::shared_ptr<LevelData> record; // null when refused
    std::string error;                 // empty when accepted
    bool ok() const { return record != nullptr; }
};

// Reads one progress record from a whole file's bytes. Anything that is not
// exactly a LevelData graph ending in MessageEnd is refused with a reason;
// reading never goes past the end, never allocates more than the remaining
// bytes could describe, and never throws.
LevelDataRead readLevelData(std::span<const std::uint8_t> bytes) noexcept;

// The stream the reference serializer writes for the record: header with root
// id 1, library id 2, the class record as id 1, then the arrays that are not
// null with ids from 3 in member order, then MessageEnd.
std::vector<std::uint8_t> writeLevelData(const LevelData& data,
                                         std::string_view library = kLevelDataLibrary);

// The text form, for example
//   Stars=[0,2,3] highScore=0 Levels=[true,true,false] IsGameStartedFirstTime=false
// with `null` for a null array and `[]` for an empty one.
std::string levelDataText(const LevelData& data);

// The strict inverse of levelDataText: only text that it could have printed
// is accepted, so parsing and printing again gives the same text.
struct LevelDataParse {
    std::shared_ptr<LevelData> record; // null when refused
    std::string error;                 // empty when accepted
    bool ok() const { return record != nullptr; }
};
LevelDataParse parseLevelDataText(std::string_view text) noexcept;
