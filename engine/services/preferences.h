#pragma once
// The preference store: 32-bit integers, 32-bit floats and strings by key, kept in
// <data directory>/prefs.sqlite3.
//
// The game reads preferences all the time and writes them rarely, and it never
// asks for a flush. So every value is loaded into memory when the store opens,
// reads never touch the disk, and each change that really changes something is
// committed to SQLite (synchronous=FULL) before the setter returns. If the disk
// lets us down the game keeps going on the in-memory values and says so once
// in the log.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PreferenceStore {
  public:
    // Opens or creates <dir>/prefs.sqlite3. Never fails; whatever goes wrong is told
    // in one log line naming the file and the reason:
    // - a corrupt database is moved aside to prefs.sqlite3.corrupt-<timestamp>, so
    //   nothing the player had is destroyed, and a fresh database takes its place;
    // - a database that may be read but not written gives its values to a store
    //   that keeps changes in memory only;
    // - otherwise (no directory, a fresh database that cannot be made) the store
    //   starts empty and keeps values in memory only.
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dir);
    static std::unique_ptr<PreferenceStore> inMemory();

    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // An absent key, or one stored with another type, reads 0, 0.0f or "".
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;

    // Setting a key with another type than it has replaces it.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // False for in-memory stores, including one that fell back after an error at open.
    bool isPersistent() const { return db_ != nullptr; }
    // The database file; empty for a store made by inMemory().
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, std::string>;

    PreferenceStore() = default;
    void set(std::string_view key, Value value);
    void save(const std::string& key, const Value& value);
    // Steps a change statement; a failure is logged as one line naming `what`.
    void run(sqlite3_stmt* statement, const std::string& what);

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* removeAll_ = nullptr;
};

// The process-wide store the game's components use. Until a program installs one
// (the desktop game installs PreferenceStore::open(data directory)) it is an
// in-memory store, so tests and tools never touch a player's preferences by accident.
class Prefs {
  public:
    static PreferenceStore& store();
    // Replaces the store; nullptr puts back a fresh in-memory one.
    static void install(std::unique_ptr<PreferenceStore> store);

    static int getInt(std::string_view key) { return store().getInt(key); }
    static float getFloat(std::string_view key) { return store().getFloat(key); }
    static std::string getString(std::string_view key) { return store().getString(key); }
    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static void setFloat(std::string_view key, float value) { store().setFloat(key, value); }
    static void setString(std::string_view key, std::string_view value) {
        store().setString(key, value);
    }
};

} // namespace engine
