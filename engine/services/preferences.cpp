#include "engine/services/preferences.h"

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "engine/services/data_directory.h"
#include "engine/services/printable.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite3";

// One row per key. `kind` says which getter sees the value. Floats are kept as the
// 32 bits of the float in an INTEGER column: SQLite's REAL would turn NaN into NULL
// and may store -0.0 as the integer 0, and a float must read back exactly as written.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs ("
                                "  key TEXT PRIMARY KEY NOT NULL,"
                                "  kind TEXT NOT NULL CHECK (kind IN ('int', 'float', 'string')),"
                                "  value NOT NULL"
                                ") WITHOUT ROWID";

// Every change is its own statement in autocommit mode, so each one is a complete
// transaction, and synchronous=FULL makes it reach the disk before the setter
// returns. The rollback journal (not WAL) keeps the store to a single file.
constexpr const char* kSettings = "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL";

// What the open sequence ran into, if anything.
struct Trouble {
    std::string reason;
    bool corrupt = false;  // the file is there but is not a sound database
    bool readOnly = false; // the file is there and may be read but not written
};

bool isCorruption(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Trouble troubleFrom(sqlite3* db, int code) {
    return {sqlite3_errmsg(db), isCorruption(code)};
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int bytes = sqlite3_column_bytes(statement, column);
    return text == nullptr ? std::string() : std::string(text, static_cast<std::size_t>(bytes));
}

bool sameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    // Compare floats by their bits: -0.0 is a change from 0.0, and a NaN is not.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// Renames a database SQLite cannot read to <file>.corrupt-<timestamp> so a new one
// can take its place next run while the player's old bytes stay on disk for rescue.
// Its journal goes along with it, since the two only make sense together.
std::optional<fs::path> moveAside(const fs::path& file, std::string* error) {
    KeptAside kept = keepAside(file, ".corrupt-");
    if (!kept.ok) {
        *error = kept.error;
        return std::nullopt;
    }
    const fs::path& target = kept.target;
    std::error_code code;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        if (fs::exists(companion, code)) fs::rename(companion, target.string() + suffix, code);
    }
    return target;
}

} // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore);
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const fs::path& dir) {
    auto store = inMemory();
    store->file_ = dir / kFileName;
    const std::string name = store->file_.string();
    // SQLite here takes a name that starts with "file:" as a URI, whose query
    // and path could open some other file or none; "./" in front keeps a
    // relative directory's name the plain path it is.
    const std::string openName = store->file_.is_relative() ? "./" + name : name;

    // Runs the open sequence; on success the store has every value, and its
    // database when `writable` (a read-only pass closes the file again).
    auto connect = [&](bool writable) -> std::optional<Trouble> {
        if (writable) {
            std::string error;
            if (!ensureDirectory(dir, &error))
                return Trouble{"cannot create its directory (" + error + ")"};
            // The rollback journal lives next to the database, so a directory we cannot
            // write would let the store open and then fail on the first change.
            if (::access(dir.c_str(), W_OK | X_OK) != 0) {
                Trouble t{std::string("its directory is not writable (") + std::strerror(errno) +
                          ")"};
                std::error_code code;
                t.readOnly = fs::is_regular_file(store->file_, code);
                return t;
            }
        }

        sqlite3* db = nullptr;
        const int flags =
            writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
        int code = sqlite3_open_v2(openName.c_str(), &db, flags, nullptr);
        store->db_ = db; // even a failed open hands back a handle that must be closed
        if (code != SQLITE_OK) return troubleFrom(db, code);
        sqlite3_extended_result_codes(db, 1);
        // SQLite quietly opens a file it may not write read-only; we want to know.
        if (writable && sqlite3_db_readonly(db, "main") == 1) {
            Trouble t{"the file is read-only"};
            t.readOnly = true;
            return t;
        }
        sqlite3_busy_timeout(db, 2000); // a second copy of the game may hold the lock briefly

        if (writable &&
            (code = sqlite3_exec(db, kSettings, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return troubleFrom(db, code);

        // Garbage bytes fail at the first read; a damaged page inside a real database
        // may not, so look over the whole (small) file once before trusting it.
        sqlite3_stmt* check = nullptr;
        code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
        if (code == SQLITE_OK) code = sqlite3_step(check);
        const std::string verdict = code == SQLITE_ROW ? columnText(check, 0) : "";
        sqlite3_finalize(check);
        if (code != SQLITE_ROW) return troubleFrom(db, code);
        if (verdict != "ok") return Trouble{"the database is damaged (" + verdict + ")", true};

        if (writable && (code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK)
            return troubleFrom(db, code);

        sqlite3_stmt* select = nullptr;
        code = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &select, nullptr);
        // A sound database whose prefs table lacks our columns is not a store we
        // made: left in place it would keep every later run from saving anything.
        if ((code & 0xFF) == SQLITE_ERROR)
            return Trouble{"it is not a preference store (" + std::string(sqlite3_errmsg(db)) + ")",
                           true};
        if (code != SQLITE_OK) return troubleFrom(db, code);
        int unreadable = 0;
        while ((code = sqlite3_step(select)) == SQLITE_ROW) {
            std::string key = columnText(select, 0);
            const std::string kind = columnText(select, 1);
            const int type = sqlite3_column_type(select, 2);
            const sqlite3_int64 number = sqlite3_column_int64(select, 2);
            if (kind == "int" && type == SQLITE_INTEGER && number >= INT32_MIN &&
                number <= INT32_MAX)
                store->values_[std::move(key)] = static_cast<int>(number);
            else if (kind == "float" && type == SQLITE_INTEGER && number >= 0 &&
                     number <= UINT32_MAX)
                store->values_[std::move(key)] =
                    std::bit_cast<float>(static_cast<std::uint32_t>(number));
            else if (kind == "string" && type == SQLITE_TEXT)
                store->values_[std::move(key)] = columnText(select, 2);
            else
                ++unreadable;
        }
        sqlite3_finalize(select);
        if (code != SQLITE_DONE) return troubleFrom(db, code);
        if (unreadable > 0)
            Log::warn("preferences: ", name, ": skipped ", unreadable,
                      " entries with a value that does not match their kind");
        if (!writable) {
            sqlite3_close_v2(store->db_);
            store->db_ = nullptr;
            return std::nullopt;
        }

        const char* upsert = "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)";
        for (auto [sql, statement] :
             {std::pair{upsert, &store->upsert_},
              std::pair{"DELETE FROM prefs WHERE key = ?1", &store->remove_},
              std::pair{"DELETE FROM prefs", &store->removeAll_}})
            if ((code = sqlite3_prepare_v2(db, sql, -1, statement, nullptr)) != SQLITE_OK)
                return troubleFrom(db, code);
        return std::nullopt;
    };
    // Values read before trouble are dropped: a store that could not be opened
    // cleanly starts empty, the same as a first run.
    auto reset = [&] {
        store->values_.clear();
        for (sqlite3_stmt* statement : {store->upsert_, store->remove_, store->removeAll_})
            sqlite3_finalize(statement);
        store->upsert_ = store->remove_ = store->removeAll_ = nullptr;
        sqlite3_close_v2(store->db_);
        store->db_ = nullptr;
    };

    std::optional<Trouble> trouble = connect(true);
    if (!trouble) return store;
    reset();

    if (trouble->readOnly) {
        // The player's values are there; we just may not change them. Play with
        // them rather than from nothing.
        if (std::optional<Trouble> again = connect(false); !again) {
            Log::warn("preferences: ", name, " cannot be written (", trouble->reason,
                      "); playing with its values, but changes will not be kept");
            return store;
        }
        reset();
    }

    if (trouble->corrupt) {
        std::string error;
        auto target = moveAside(store->file_, &error);
        if (!target) {
            Log::warn("preferences: cannot use ", name, ": ", trouble->reason,
                      "; could not move it aside (", error,
                      "); keeping preferences in memory only");
            return store;
        }
        // With the bad file kept for rescue, a fresh database takes its place, so
        // what this run earns is kept.
        std::optional<Trouble> fresh = connect(true);
        if (!fresh) {
            Log::warn("preferences: ", name, " could not be read: ", trouble->reason,
                      "; moved it to ", target->string(), " and started a fresh one");
            return store;
        }
        reset();
        Log::warn("preferences: ", name, " could not be read: ", trouble->reason, "; moved it to ",
                  target->string(), ", but a fresh one cannot be made either (", fresh->reason,
                  "); keeping preferences in memory only, changes will not be kept");
        return store;
    }
    Log::warn("preferences: cannot use ", name, ": ", trouble->reason,
              "; keeping preferences in memory only, changes will not be kept");
    return store;
}

PreferenceStore::~PreferenceStore() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    sqlite3_finalize(removeAll_);
    sqlite3_close_v2(db_);
}

int PreferenceStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    const int* value = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : 0;
}

float PreferenceStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    const float* value = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : 0.0f;
}

std::string PreferenceStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    const std::string* value =
        it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void PreferenceStore::setInt(std::string_view key, int value) {
    set(key, value);
}
void PreferenceStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void PreferenceStore::setString(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

void PreferenceStore::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    // The shop writes some keys every frame; an unchanged value costs nothing.
    if (it != values_.end() && sameValue(it->second, value)) return;
    std::string name(key);
    if (db_ != nullptr) save(name, value);
    // Whatever the disk said, the game goes on with the new value.
    values_.insert_or_assign(std::move(name), std::move(value));
}

void PreferenceStore::save(const std::string& key, const Value& value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_text(upsert_, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_text(upsert_, 2, "float", -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(*real));
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, "string", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    run(upsert_, "save " + printable(key, 60));
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    if (db_ != nullptr) {
        sqlite3_bind_text(remove_, 1, it->first.data(), static_cast<int>(it->first.size()),
                          SQLITE_STATIC);
        run(remove_, "delete " + printable(it->first, 60));
    }
    values_.erase(it);
}

void PreferenceStore::deleteAll() {
    if (values_.empty()) return;
    if (db_ != nullptr) run(removeAll_, "delete every key");
    values_.clear();
}

void PreferenceStore::run(sqlite3_stmt* statement, const std::string& what) {
    const int code = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (code == SQLITE_DONE) return;
    // Disk full, file removed, I/O error: SQLite may leave the transaction open
    // after some of these; close it so the next change starts clean.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // SQLite refuses to write once the file is gone (a journal beside a deleted file
    // could not protect it) and calls that "read-only"; say what really happened.
    const char* reason =
        code == SQLITE_READONLY_DBMOVED ? "the file was moved or deleted" : sqlite3_errstr(code);
    Log::warn("preferences: could not ", what, " in ", file_.string(), ": ", reason,
              "; the game goes on with what it holds in memory");
}

namespace {
std::unique_ptr<PreferenceStore>& installed() {
    static std::unique_ptr<PreferenceStore> store = PreferenceStore::inMemory();
    return store;
}
} // namespace

PreferenceStore& Prefs::store() {
    return *installed();
}

void Prefs::install(std::unique_ptr<PreferenceStore> store) {
    installed() = store ? std::move(store) : PreferenceStore::inMemory();
}

} // namespace engine
