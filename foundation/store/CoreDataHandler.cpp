#include "foundation/store/CoreDataHandler.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <mutex>
#include <set>
#include <string_view>

#include <sqlite3.h>

#include "foundation/utilities/AlertTexts.h"
#include "foundation/utilities/AppLog.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Foundation.h"
#include "platform/core/PrivateFiles.h"

namespace {

// The model "BuildingCoreData": every entity with its attributes, in order.
// SQL text is only ever built from these fixed names; values are bound.
struct EntitySpec {
    const char* name;
    std::vector<const char*> columns;
};

const EntitySpec kDataBuilding{DataBuilding::kEntityName,
                               {"checklistID", "typeChecklist", "typePop", "dataJson", "objectTitle", "objectName",
                                "maintainCode", "timeLine", "checkListType", "cabtype"}};
const EntitySpec kNgoaiVi{NgoaiVi::kEntityName,
                          {"checkListID", "typeNgoaiVi", "typeChecklist", "dataJson", "dataPointObject", "timeLine",
                           "maintainCode", "objectName", "objectTitle", "checkListType", "cabtype"}};
const EntitySpec kDataObjectNgoaiVi{DataObjectNgoaiVi::kEntityName,
                                    {"idObject", "dataJson", "name", "checkListID", "typeChecklist", "latlng"}};
const EntitySpec kAcceptance{Acceptance::kEntityName, {"acc_dataJson"}};
const EntitySpec kQRCode{QRCode::kEntityName,
                         {"code", "status", "type", "cabType", "createDate", "startName", "endName"}};

// Not an entity of the model: the links of a kept row's stored photographs,
// created in older files by the migration like a missing entity. A link
// whose "keptEntity" is "" was filed when only DataBuilding rows had links.
const EntitySpec kStoredPhotoLink{StoredPhotoLink::kEntityName,
                                  {"keptRowId", "step", "name", "fileKey", "label", "keptEntity"}};

// The entities whose rows are kept work, which links are filed beside.
const EntitySpec* const kKeptEntities[] = {&kDataBuilding, &kNgoaiVi, &kDataObjectNgoaiVi, &kAcceptance};

const EntitySpec* keptEntity(const std::string& name) {
    for (const EntitySpec* spec : kKeptEntities)
        if (name == spec->name) return spec;
    return nullptr;
}

// The SQL condition of the links filed beside rows of `kept` (those of
// older files name no entity: they are DataBuilding's). The names are the
// model's own constants, never input.
std::string linksOfEntity(const EntitySpec& kept) {
    std::string match = "\"keptEntity\" = '" + std::string(kept.name) + "'";
    return &kept == &kDataBuilding ? "(" + match + " OR \"keptEntity\" = '')" : match;
}

// The entity a link row names ("" for the links of older files).
std::string linkEntity(const std::string& stored) { return stored.empty() ? kDataBuilding.name : stored; }

const EntitySpec* const kEntities[] = {&kDataBuilding, &kNgoaiVi,  &kDataObjectNgoaiVi,
                                       &kAcceptance,   &kQRCode,   &kStoredPhotoLink};

constexpr const char* kRowIdColumn = "rowId";

std::string sqlName(const std::string& identifier) { return "\"" + identifier + "\""; }

std::string columnList(const EntitySpec& spec, bool withRowId) {
    std::string out = withRowId ? sqlName(kRowIdColumn) : "";
    for (const char* column : spec.columns) {
        if (!out.empty()) out += ", ";
        out += sqlName(column);
    }
    return out;
}

// Row ids of kept work and QR codes are never reused (AUTOINCREMENT): an id
// names one row for good, which the marks of accepted rows rely on. A link's
// id only orders the links of its row, which the largest id plus one keeps;
// without AUTOINCREMENT its insert writes no sequence row, one journal page
// where there were two.
bool idsNeverReused(const EntitySpec& spec) { return &spec != &kStoredPhotoLink; }

std::string createTableSql(const std::string& table, const EntitySpec& spec) {
    std::string sql = "CREATE TABLE " + sqlName(table) + " (" + sqlName(kRowIdColumn) + " INTEGER PRIMARY KEY" +
                      (idsNeverReused(spec) ? " AUTOINCREMENT" : "");
    for (const char* column : spec.columns) sql += ", " + sqlName(column) + " TEXT DEFAULT ''";
    return sql + ")";
}

// Why the store cannot keep work, as the screens say it.
enum class Trouble { none, full, unreadable, readOnly };

// Whether the folder has so little room left that a failure to create or
// write a file in it is the disk being full.
bool folderIsFull(const std::string& path) {
    std::error_code error;
    auto space = std::filesystem::space(std::filesystem::path(path).parent_path(), error);
    return !error && space.available < 512 * 1024;
}

// The marks of kept rows the service accepted whose deletion could not be
// written: empty files beside the store, "<store>-accepted-<entity>-<id>".
std::string acceptedPrefix(const std::string& storePath) { return storePath + "-accepted-"; }

std::string acceptedMark(const std::string& storePath, const std::string& entity, int64_t rowId) {
    return acceptedPrefix(storePath) + entity + "-" + std::to_string(rowId);
}

// An empty file takes a directory entry and no data block: it is created on
// a full disk, and beside a read-only store file. Its folder is synced so
// that the name outlives a power cut, not only the process.
bool writeAcceptedMark(const std::string& path) {
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) return false;
    ::close(file);
    std::string folder = std::filesystem::path(path).parent_path().string();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// The rows the marks beside the store name (entity, row id); a name of any
// other shape is left alone.
std::vector<std::pair<std::string, int64_t>> acceptedMarks(const std::string& storePath) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, int64_t>> marks;
    const std::string prefix = fs::path(acceptedPrefix(storePath)).filename().string();
    std::error_code error;
    for (fs::directory_iterator it(fs::path(storePath).parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = name.substr(prefix.size());
        size_t dash = rest.rfind('-');
        if (dash == std::string::npos || dash + 1 == rest.size()) continue;
        std::string digits = rest.substr(dash + 1);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 18) continue;
        const EntitySpec* kept = keptEntity(rest.substr(0, dash));
        if (kept) marks.emplace_back(kept->name, std::stoll(digits));
    }
    return marks;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

struct CoreDataHandler::Impl {
    sqlite3* db = nullptr;
    bool available = false;
    std::string path;
    // Why the file could not be opened; why the last write was refused
    // (none once a write succeeds).
    Trouble openTrouble = Trouble::none;
    Trouble writeTrouble = Trouble::none;
    // The last read failed (none once one succeeds).
    Trouble readTrouble = Trouble::none;
    // Kept rows the service accepted whose deletion could not be written
    // (entity, row id): no reader hands them out.
    std::set<std::pair<std::string, int64_t>> accepted;

    // ---- low-level helpers (on the store's queue) ------------------------

    struct Error {
        std::string name;
        std::string description;
    };
    Error lastError(int code) const {
        return {sqlite3_errstr(code), db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
    }

    bool prepare(Statement& s, const std::string& sql, int& code) {
        code = sqlite3_prepare_v2(db, sql.c_str(), -1, &s.stmt, nullptr);
        return code == SQLITE_OK;
    }

    // Runs a statement with bound texts to completion; the result code. The
    // texts are bound where they lie (they outlive the statement): a kept
    // document of several megabytes is not copied on its way to the file.
    int run(const std::string& sql, const std::vector<std::string_view>& values, int* changes = nullptr) {
        Statement s;
        int code = 0;
        if (!prepare(s, sql, code)) return code;
        for (size_t i = 0; i < values.size(); ++i) {
            code = sqlite3_bind_text(s.stmt, static_cast<int>(i + 1), values[i].data(),
                                     static_cast<int>(values[i].size()), SQLITE_STATIC);
            if (code != SQLITE_OK) return code;
        }
        do {
            code = sqlite3_step(s.stmt);
        } while (code == SQLITE_ROW);
        if (code == SQLITE_DONE) {
            if (changes) *changes = sqlite3_changes(db);
            // Committed: whatever refused a write before has passed.
            if (sqlite3_get_autocommit(db)) writeTrouble = Trouble::none;
            return SQLITE_OK;
        }
        return code;
    }

    int exec(const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

    // Rows as (row id, texts in the entity's column order); NULL reads "".
    // `leaveOut`: a column read as "" without being fetched (a list that
    // shows rows without their documents).
    std::optional<std::vector<std::pair<int64_t, std::vector<std::string>>>> select(
        const EntitySpec& spec, const char* filterColumn, const std::string& filterValue,
        const char* leaveOut = nullptr) {
        std::string columns = sqlName(kRowIdColumn);
        for (const char* column : spec.columns)
            columns += ", " + (leaveOut && std::string(leaveOut) == column ? std::string("''") : sqlName(column));
        // Rows the service accepted go at the first chance, and are never
        // handed out while they cannot.
        const bool keptWork = keptEntity(spec.name) != nullptr;
        if (keptWork) letGoOfMarked();
        std::string sql = "SELECT " + columns + " FROM " + sqlName(spec.name);
        if (filterColumn) sql += " WHERE " + sqlName(filterColumn) + " = ?";
        sql += " ORDER BY " + sqlName(kRowIdColumn);
        Statement s;
        int code = 0;
        if (!prepare(s, sql, code)) {
            logFailure("Can't Fetch!", code);
            readTrouble = Trouble::unreadable;
            return std::nullopt;
        }
        if (filterColumn) sqlite3_bind_text(s.stmt, 1, filterValue.c_str(), static_cast<int>(filterValue.size()),
                                            SQLITE_TRANSIENT);
        std::vector<std::pair<int64_t, std::vector<std::string>>> rows;
        while ((code = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            std::vector<std::string> texts;
            texts.reserve(spec.columns.size());
            for (size_t i = 0; i < spec.columns.size(); ++i) {
                const unsigned char* text = sqlite3_column_text(s.stmt, static_cast<int>(i + 1));
                int bytes = sqlite3_column_bytes(s.stmt, static_cast<int>(i + 1));
                texts.emplace_back(text ? std::string(reinterpret_cast<const char*>(text), bytes) : std::string());
            }
            rows.emplace_back(sqlite3_column_int64(s.stmt, 0), std::move(texts));
        }
        if (code != SQLITE_DONE) {
            logFailure("Can't Fetch!", code);
            readTrouble = Trouble::unreadable;
            return std::nullopt;
        }
        readTrouble = Trouble::none;
        if (keptWork && !accepted.empty())
            std::erase_if(rows, [&](const auto& row) { return accepted.count({spec.name, row.first}) > 0; });
        return rows;
    }

    bool insert(const EntitySpec& spec, const std::vector<std::string_view>& values) {
        std::string placeholders;
        for (size_t i = 0; i < spec.columns.size(); ++i) placeholders += i ? ", ?" : "?";
        std::string sql =
            "INSERT INTO " + sqlName(spec.name) + " (" + columnList(spec, false) + ") VALUES (" + placeholders + ")";
        int code = run(sql, values);
        if (code != SQLITE_OK) {
            logFailure("Can't Save!", code);
            return false;
        }
        return true;
    }

    bool remove(const EntitySpec& spec, int64_t rowId) {
        int changes = 0;
        int code = run("DELETE FROM " + sqlName(spec.name) + " WHERE " + sqlName(kRowIdColumn) + " = ?",
                       {std::to_string(rowId)}, &changes);
        if (code != SQLITE_OK) {
            logFailure("Can't Delete!", code);
            return false;
        }
        return changes == 1;
    }

    // A kept row and the links filed beside it (in the caller's
    // transaction); a row already gone is no failure.
    bool removeWithLinks(const EntitySpec& kept, int64_t rowId) {
        int code = run("DELETE FROM " + sqlName(kept.name) + " WHERE " + sqlName(kRowIdColumn) + " = ?",
                       {std::to_string(rowId)});
        if (code != SQLITE_OK) {
            logFailure("Can't Delete!", code);
            return false;
        }
        return removeLinks(kept, rowId, "Can't Delete!");
    }

    // Remembers that the service accepted a kept row whose deletion could
    // not be written: for this run, and by its mark for the next ones.
    void markAccepted(const EntitySpec& kept, int64_t rowId) {
        accepted.insert({kept.name, rowId});
        if (!writeAcceptedMark(acceptedMark(path, kept.name, rowId)))
            AppLog::log("Can't Save! the accepted " + std::string(kept.name) + " " + std::to_string(rowId) +
                        " cannot be marked beside " + path);
    }

    // Deletes the accepted rows that could not be deleted before, each with
    // its links, and drops the marks of those gone. Not inside a caller's
    // transaction: its undoing would bring back a row whose mark is gone.
    void letGoOfMarked() {
        if (accepted.empty() || !db || transactionDepth > 0) return;
        for (auto it = accepted.begin(); it != accepted.end();) {
            const EntitySpec* kept = keptEntity(it->first);
            const int64_t rowId = it->second;
            if (!kept || !transaction([&] { return removeWithLinks(*kept, rowId); })) {
                ++it;
                continue;
            }
            std::error_code error;
            std::filesystem::remove(acceptedMark(path, kept->name, rowId), error);
            it = accepted.erase(it);
        }
    }

    // The links filed beside a kept row, all of them.
    bool removeLinks(const EntitySpec& kept, int64_t keptRowId, const char* failure) {
        int code = run("DELETE FROM " + sqlName(kStoredPhotoLink.name) + " WHERE \"keptRowId\" = ? AND " +
                           linksOfEntity(kept),
                       {std::to_string(keptRowId)});
        if (code == SQLITE_OK) return true;
        logFailure(failure, code);
        return false;
    }

    // Deletes the links whose kept row is gone (or that name no kept row at
    // all). Writes only when there are such links: a current file that is
    // read-only still opens for reading.
    void removeOrphanLinks() {
        std::string kept;
        for (const EntitySpec* spec : kKeptEntities) {
            if (!kept.empty()) kept += " OR ";
            kept += "(" + linksOfEntity(*spec) + " AND CAST(\"keptRowId\" AS INTEGER) IN (SELECT " + sqlName(kRowIdColumn) +
                    " FROM " + sqlName(spec->name) + ") AND CAST(CAST(\"keptRowId\" AS INTEGER) AS TEXT) = \"keptRowId\")";
        }
        const std::string orphans = " FROM " + sqlName(kStoredPhotoLink.name) + " WHERE NOT (" + kept + ")";
        Statement s;
        int code = 0;
        if (!prepare(s, "SELECT EXISTS (SELECT 1" + orphans + ")", code)) {
            logFailure("Can't Fetch!", code);
            return;
        }
        code = sqlite3_step(s.stmt);
        if (code != SQLITE_ROW) {
            logFailure("Can't Fetch!", code);
            return;
        }
        if (sqlite3_column_int(s.stmt, 0) == 0) return;
        code = run("DELETE" + orphans, {});
        if (code != SQLITE_OK) logFailure("Can't Delete!", code);
    }

    bool updateColumn(const EntitySpec& spec, int64_t rowId, const std::string& column, const std::string& value) {
        int changes = 0;
        int code = run("UPDATE " + sqlName(spec.name) + " SET " + sqlName(column) + " = ? WHERE " +
                           sqlName(kRowIdColumn) + " = ?",
                       {value, std::to_string(rowId)}, &changes);
        if (code != SQLITE_OK) {
            logFailure("Can't Save!", code);
            return false;
        }
        return changes == 1;
    }

    void logFailure(const char* what, int code) {
        Error e = lastError(code);
        AppLog::log(std::string(what) + " " + e.name + " " + e.description);
        if (std::string_view(what) != "Can't Fetch!") noteRefusal(code);
    }

    // Why a write was refused, when it is the disk's doing (a check that
    // failed is not).
    void noteRefusal(int code) {
        switch (code & 0xff) {
            case SQLITE_FULL: writeTrouble = Trouble::full; break;
            case SQLITE_READONLY:
            case SQLITE_PERM:
            case SQLITE_CANTOPEN: writeTrouble = Trouble::readOnly; break;
            case SQLITE_IOERR: writeTrouble = folderIsFull(path) ? Trouble::full : Trouble::readOnly; break;
            default: break;
        }
    }

    // Why the file could not be opened: a full disk, or a file that cannot
    // be read as the store.
    Trouble openFailure(int code) const {
        return (code & 0xff) == SQLITE_FULL || folderIsFull(path) ? Trouble::full : Trouble::unreadable;
    }

    // ---- opening and migration --------------------------------------------

    struct ColumnInfo {
        std::string name;
        std::string type;
        bool primaryKey = false;
    };

    std::optional<std::vector<ColumnInfo>> tableColumns(const std::string& table) {
        Statement s;
        int code = 0;
        if (!prepare(s, "SELECT name, type, pk FROM pragma_table_info(?)", code)) return std::nullopt;
        sqlite3_bind_text(s.stmt, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        std::vector<ColumnInfo> columns;
        while ((code = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            ColumnInfo info;
            info.name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
            const unsigned char* type = sqlite3_column_text(s.stmt, 1);
            info.type = type ? reinterpret_cast<const char*>(type) : "";
            info.primaryKey = sqlite3_column_int(s.stmt, 2) != 0;
            columns.push_back(info);
        }
        if (code != SQLITE_DONE) return std::nullopt;
        return columns;
    }

    std::optional<int> userVersion() {
        Statement s;
        int code = 0;
        if (!prepare(s, "PRAGMA user_version", code) || sqlite3_step(s.stmt) != SQLITE_ROW) return std::nullopt;
        return sqlite3_column_int(s.stmt, 0);
    }

    // What an entity's table needs: nothing, new columns, or a rebuild (a
    // table without the integer row id, from before row ids were kept).
    enum class Need { Nothing, Create, AddColumns, Rebuild };
    Need needFor(const EntitySpec& spec, const std::vector<ColumnInfo>& columns,
                 std::vector<std::string>* missing) {
        if (columns.empty()) return Need::Create;
        bool rowIdOk = false;
        std::set<std::string> present;
        for (const auto& c : columns) {
            present.insert(c.name);
            if (c.name == kRowIdColumn && c.primaryKey && c.type == "INTEGER") rowIdOk = true;
        }
        if (!rowIdOk) return Need::Rebuild;
        // The links' table of an older file counts its ids in a sequence.
        if (!idsNeverReused(spec) && countsItsIds(spec.name)) return Need::Rebuild;
        for (const char* column : spec.columns)
            if (!present.count(column) && missing) missing->push_back(column);
        return missing && !missing->empty() ? Need::AddColumns : Need::Nothing;
    }

    // Whether the table was created with AUTOINCREMENT.
    bool countsItsIds(const std::string& table) {
        Statement s;
        int code = 0;
        if (!prepare(s, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? AND sql LIKE '%AUTOINCREMENT%'",
                     code))
            return false;
        sqlite3_bind_text(s.stmt, 1, table.c_str(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        return sqlite3_step(s.stmt) == SQLITE_ROW;
    }

    // Why the schema could not be brought up to date, read when the step
    // failed: a rollback afterwards leaves the connection saying "not an
    // error".
    std::string migrationFailure;
    int migrationCode = SQLITE_OK;

    // A step of the migration; false (and the reason kept) when it failed.
    bool step(int code) {
        if (code == SQLITE_OK) return true;
        if (migrationFailure.empty()) {
            Error e = lastError(code);
            migrationFailure = e.name + " " + e.description;
            migrationCode = code;
        }
        return false;
    }
    bool stepFailed(const char* what) {
        if (migrationFailure.empty()) {
            migrationFailure = std::string(what) + ": " + sqlite3_errmsg(db);
            migrationCode = sqlite3_extended_errcode(db);
        }
        return false;
    }

    // Brings the file to the current schema; writes only when something is
    // missing, so a current file that is read-only still opens for reading.
    bool migrate() {
        auto version = userVersion();
        if (!version) return stepFailed("cannot read the schema version");
        bool needsWork = *version < kSchemaVersion;
        for (const EntitySpec* spec : kEntities) {
            auto columns = tableColumns(spec->name);
            if (!columns) return stepFailed("cannot read the tables");
            std::vector<std::string> missing;
            if (needFor(*spec, *columns, &missing) != Need::Nothing) needsWork = true;
        }
        if (!needsWork) return true;

        if (!step(exec("BEGIN IMMEDIATE"))) return false;
        bool ok = true;
        for (const EntitySpec* spec : kEntities) {
            auto columns = tableColumns(spec->name);
            if (!columns) {
                ok = stepFailed("cannot read the tables");
                break;
            }
            std::vector<std::string> missing;
            switch (needFor(*spec, *columns, &missing)) {
                case Need::Nothing: break;
                case Need::Create: ok = step(exec(createTableSql(spec->name, *spec))); break;
                case Need::AddColumns:
                    for (const auto& column : missing) {
                        ok = ok && step(exec("ALTER TABLE " + sqlName(spec->name) + " ADD COLUMN " + sqlName(column) +
                                             " TEXT DEFAULT ''"));
                    }
                    break;
                case Need::Rebuild: ok = rebuild(*spec, *columns); break;
            }
            if (!ok) break;
        }
        if (ok && *version < kSchemaVersion)
            ok = step(exec("PRAGMA user_version = " + std::to_string(kSchemaVersion)));
        if (ok && step(exec("COMMIT"))) return true;
        exec("ROLLBACK");
        return false;
    }

    // Copies an old table's rows, in their order and with their ids when it
    // has them, into a table of the current shape; attributes the old table
    // lacks start as "".
    bool rebuild(const EntitySpec& spec, const std::vector<ColumnInfo>& columns) {
        std::string newTable = std::string(spec.name) + "_migrating";
        std::set<std::string> present;
        std::string copied;
        for (const auto& c : columns) {
            present.insert(c.name);
            if (c.name == kRowIdColumn && c.primaryKey && c.type == "INTEGER") copied = sqlName(kRowIdColumn);
        }
        for (const char* column : spec.columns) {
            if (!present.count(column)) continue;
            if (!copied.empty()) copied += ", ";
            copied += sqlName(column);
        }
        if (!step(exec("DROP TABLE IF EXISTS " + sqlName(newTable)))) return false;
        if (!step(exec(createTableSql(newTable, spec)))) return false;
        if (!copied.empty() &&
            !step(exec("INSERT INTO " + sqlName(newTable) + " (" + copied + ") SELECT " + copied + " FROM " +
                       sqlName(spec.name) + " ORDER BY rowid")))
            return false;
        if (!step(exec("DROP TABLE " + sqlName(spec.name)))) return false;
        return step(exec("ALTER TABLE " + sqlName(newTable) + " RENAME TO " + sqlName(spec.name)));
    }

    void open(const std::string& storePath) {
        path = storePath;
        std::error_code error;
        const bool existed = std::filesystem::exists(path, error);
        if (!PrivateFiles::ensure(path)) {
            AppLog::log("Can't open the offline store! cannot create " + path);
            openTrouble = folderIsFull(path) ? Trouble::full : Trouble::unreadable;
            return;
        }
        int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
        if (code != SQLITE_OK) {
            AppLog::log(std::string("Can't open the offline store! ") + sqlite3_errstr(code) + " " +
                        (db ? sqlite3_errmsg(db) : ""));
            openTrouble = openFailure(code);
            sqlite3_close(db);
            db = nullptr;
            return;
        }
        sqlite3_busy_timeout(db, 2000);
        // Each commit is one write appended to the write-ahead journal,
        // synced only when the journal is copied back into the file (a
        // checkpoint, every thousand pages and at the close): a committed
        // row outlives the program however it ends, killed included, since
        // what it wrote is the system's to keep, and a power cut can lose the
        // last commits but never leaves the file broken. The rollback journal
        // synced the journal twice, the file and its folder for every row. A
        // file of an older version is converted as it opens; one that cannot
        // be written (read-only) is read in the mode it has.
        exec("PRAGMA journal_mode = WAL");
        exec("PRAGMA synchronous = NORMAL");
        // A kept visit's document fills megabytes of overflow pages. Zeroing
        // every page a delete frees (the library's build may do so by
        // default) makes the delete after an upload write the document twice
        // more, the pages and their journal; FAST still clears what lies on
        // the pages the delete writes anyway.
        exec("PRAGMA secure_delete = FAST");
        migrationFailure.clear();
        migrationCode = SQLITE_OK;
        if (!migrate()) {
            AppLog::log("Can't open the offline store! " + migrationFailure);
            openTrouble = openFailure(migrationCode);
            sqlite3_close(db);
            db = nullptr;
            return;
        }
        // The rows an earlier run could not delete after their acceptance go
        // before anything is read. Marks left beside a file that is no more
        // name rows of that file, not of this new one.
        for (const auto& [entity, rowId] : acceptedMarks(path)) {
            if (existed) {
                accepted.insert({entity, rowId});
            } else {
                std::filesystem::remove(acceptedMark(path, entity, rowId), error);
            }
        }
        letGoOfMarked();
        removeOrphanLinks();
        available = true;
    }

    // Savepoints so that a transaction inside another undoes only its own
    // writes; the outermost one is the file's transaction.
    int transactionDepth = 0;

    bool transaction(const std::function<bool()>& work) {
        std::string name = "store_tx_" + std::to_string(transactionDepth);
        int code = exec("SAVEPOINT " + sqlName(name));
        if (code != SQLITE_OK) {
            logFailure("Can't Save!", code);
            return false;
        }
        ++transactionDepth;
        bool ok = false;
        try {
            ok = work();
        } catch (...) {
            --transactionDepth;
            exec("ROLLBACK TO " + sqlName(name));
            exec("RELEASE " + sqlName(name));
            throw;
        }
        --transactionDepth;
        if (ok) {
            code = exec("RELEASE " + sqlName(name));
            if (code == SQLITE_OK) return true;
            logFailure("Can't Save!", code);
        }
        exec("ROLLBACK TO " + sqlName(name));
        exec("RELEASE " + sqlName(name));
        // An outermost transaction whose commit failed must not stay open.
        if (transactionDepth == 0 && !sqlite3_get_autocommit(db)) exec("ROLLBACK");
        return false;
    }

    void close() {
        if (db) sqlite3_close(db);
        db = nullptr;
        available = false;
    }

    Trouble trouble() const {
        if (!available) return openTrouble;
        return writeTrouble != Trouble::none ? writeTrouble : readTrouble;
    }
};

// ---------------------------------------------------------------------------

namespace {
std::mutex gStoreMutex;
std::shared_ptr<CoreDataHandler> gStore;

// The converters take the texts read: a document of megabytes is moved into
// its record, never copied.
DataBuilding toDataBuilding(int64_t id, std::vector<std::string>&& v) {
    DataBuilding r;
    r.setRowId(id);
    r.setChecklistID(std::move(v[0]));
    r.setTypeChecklist(std::move(v[1]));
    r.setTypePop(std::move(v[2]));
    r.setDataJson(std::move(v[3]));
    r.setObjectTitle(std::move(v[4]));
    r.setObjectName(std::move(v[5]));
    r.setMaintainCode(std::move(v[6]));
    r.setTimeLine(std::move(v[7]));
    r.setCheckListType(std::move(v[8]));
    r.setCabtype(std::move(v[9]));
    return r;
}

NgoaiVi toNgoaiVi(int64_t id, std::vector<std::string>&& v) {
    NgoaiVi r;
    r.setRowId(id);
    r.setCheckListID(std::move(v[0]));
    r.setTypeNgoaiVi(std::move(v[1]));
    r.setTypeChecklist(std::move(v[2]));
    r.setDataJson(std::move(v[3]));
    r.setDataPointObject(std::move(v[4]));
    r.setTimeLine(std::move(v[5]));
    r.setMaintainCode(std::move(v[6]));
    r.setObjectName(std::move(v[7]));
    r.setObjectTitle(std::move(v[8]));
    r.setCheckListType(std::move(v[9]));
    r.setCabtype(std::move(v[10]));
    return r;
}

DataObjectNgoaiVi toDataObjectNgoaiVi(int64_t id, std::vector<std::string>&& v) {
    DataObjectNgoaiVi r;
    r.setRowId(id);
    r.setIdObject(std::move(v[0]));
    r.setDataJson(std::move(v[1]));
    r.setName(std::move(v[2]));
    r.setCheckListID(std::move(v[3]));
    r.setTypeChecklist(std::move(v[4]));
    r.setLatlng(std::move(v[5]));
    return r;
}

Acceptance toAcceptance(int64_t id, std::vector<std::string>&& v) {
    Acceptance r;
    r.setRowId(id);
    r.setAcc_dataJson(std::move(v[0]));
    return r;
}

QRCode toQRCode(int64_t id, std::vector<std::string>&& v) {
    QRCode r;
    r.setRowId(id);
    r.setCode(std::move(v[0]));
    r.setStatus(std::move(v[1]));
    r.setType(std::move(v[2]));
    r.setCabType(std::move(v[3]));
    r.setCreateDate(std::move(v[4]));
    r.setStartName(std::move(v[5]));
    r.setEndName(std::move(v[6]));
    return r;
}
}  // namespace

std::shared_ptr<CoreDataHandler> CoreDataHandler::getInstance() {
    std::string path = (std::filesystem::path(DevicePaths::documentsDirectory()) / kStoreFileName).string();
    std::lock_guard<std::mutex> lock(gStoreMutex);
    if (!gStore || gStore->path() != path) gStore = std::make_shared<CoreDataHandler>(path);
    return gStore;
}

void CoreDataHandler::resetForTesting() {
    std::shared_ptr<CoreDataHandler> old;
    {
        std::lock_guard<std::mutex> lock(gStoreMutex);
        old.swap(gStore);
    }
}

CoreDataHandler::CoreDataHandler(const std::string& path)
    : path_(path), queue_(DispatchQueue::serial("BuildingCoreData")), impl_(std::make_unique<Impl>()) {
    queue_->sync([&] { impl_->open(path_); });
}

CoreDataHandler::~CoreDataHandler() {
    queue_->sync([&] { impl_->close(); });
}

bool CoreDataHandler::isAvailable() const {
    bool available = false;
    queue_->sync([&] { available = impl_->available; });
    return available;
}

std::optional<std::string> CoreDataHandler::troubleMessage() const {
    Trouble trouble = Trouble::none;
    queue_->sync([&] { trouble = impl_->trouble(); });
    switch (trouble) {
        case Trouble::none: return std::nullopt;
        case Trouble::full: return AlertTexts::kStoreFull;
        case Trouble::unreadable: return AlertTexts::kStoreUnreadable;
        case Trouble::readOnly: return AlertTexts::kStoreReadOnly;
    }
    return std::nullopt;
}

namespace {
// Runs `work` on the store's queue when the store is open; the failure value
// otherwise.
template <class Result, class Work>
Result onStore(DispatchQueue& queue, CoreDataHandler::Impl& impl, Result failure, Work work) {
    Result result = failure;
    queue.sync([&] {
        if (impl.available) result = work();
    });
    return result;
}

template <class Record>
std::optional<std::vector<Record>> mapRows(std::optional<std::vector<std::pair<int64_t, std::vector<std::string>>>> rows,
                                           Record (*convert)(int64_t, std::vector<std::string>&&)) {
    if (!rows) return std::nullopt;
    std::vector<Record> out;
    out.reserve(rows->size());
    for (auto& [id, texts] : *rows) out.push_back(convert(id, std::move(texts)));
    return out;
}

StoredPhotoLink toStoredPhotoLink(int64_t id, std::vector<std::string>&& v) {
    StoredPhotoLink r;
    r.setRowId(id);
    r.setKeptRowId(std::strtoll(v[0].c_str(), nullptr, 10));
    r.setStep(std::move(v[1]));
    r.setName(std::move(v[2]));
    r.setFileKey(std::move(v[3]));
    r.setLabel(std::move(v[4]));
    r.setKeptEntity(linkEntity(v[5]));
    return r;
}
}  // namespace

bool CoreDataHandler::performTransaction(const std::function<bool()>& work) {
    return onStore(*queue_, *impl_, false, [&] { return impl_->transaction(work); });
}

std::string CoreDataHandler::acceptedText(const std::string& message, AcceptedCopy copy) {
    if (copy == AcceptedCopy::cleared) return message;
    return message.empty() ? AlertTexts::kAcceptedCopyKept : message + "\n" + AlertTexts::kAcceptedCopyKept;
}

CoreDataHandler::AcceptedCopy CoreDataHandler::letGoOfAccepted(const std::string& entity, int64_t rowId,
                                                               const std::function<bool()>& alongside) {
    const EntitySpec* kept = keptEntity(entity);
    if (!kept) return AcceptedCopy::keptOnPhone;
    bool deleted = performTransaction([&] {
        bool removed = onStore(*queue_, *impl_, false, [&] { return impl_->removeWithLinks(*kept, rowId); });
        return removed && (!alongside || alongside());
    });
    if (deleted) return AcceptedCopy::cleared;
    // Whatever the store could write, the copy was accepted: it is not sent
    // again.
    queue_->sync([&] { impl_->markAccepted(*kept, rowId); });
    return AcceptedCopy::keptOnPhone;
}

// ---- DataBuilding ---------------------------------------------------------

bool CoreDataHandler::insertPop(const std::string& checklistID, const std::string& typeChecklist,
                                const std::string& typePop, const std::string& dataJson,
                                const std::string& CheckNamePop, const std::string& CheckPopName,
                                const std::string& MaintainCode, const std::string& TimeLine,
                                const std::string& ChecklistType, const std::string& cabtype) {
    return onStore(*queue_, *impl_, false, [&] {
        return impl_->insert(kDataBuilding, {checklistID, typeChecklist, typePop, dataJson, CheckNamePop, CheckPopName,
                                             MaintainCode, TimeLine, ChecklistType, cabtype});
    });
}

std::optional<std::vector<DataBuilding>> CoreDataHandler::getListPopWaitUpload() {
    return onStore(*queue_, *impl_, std::optional<std::vector<DataBuilding>>(),
                   [&] { return mapRows(impl_->select(kDataBuilding, nullptr, ""), toDataBuilding); });
}

std::optional<std::vector<DataBuilding>> CoreDataHandler::getListPopWaitUploadWithoutData() {
    return onStore(*queue_, *impl_, std::optional<std::vector<DataBuilding>>(),
                   [&] { return mapRows(impl_->select(kDataBuilding, nullptr, "", "dataJson"), toDataBuilding); });
}

std::optional<DataBuilding> CoreDataHandler::getPopWithRowId(int64_t rowId) {
    return onStore(*queue_, *impl_, std::optional<DataBuilding>(), [&]() -> std::optional<DataBuilding> {
        auto rows = mapRows(impl_->select(kDataBuilding, kRowIdColumn, std::to_string(rowId)), toDataBuilding);
        if (!rows || rows->empty()) return std::nullopt;
        return std::move(rows->front());
    });
}

bool CoreDataHandler::deletePop(const DataBuilding& row) {
    return onStore(*queue_, *impl_, false, [&] {
        // The row and its links go together: no link outlives its row.
        return impl_->transaction([&] {
            return impl_->remove(kDataBuilding, row.rowId()) &&
                   impl_->removeLinks(kDataBuilding, row.rowId(), "Can't Delete!");
        });
    });
}

bool CoreDataHandler::insertStoredPhotoLink(const std::string& keptEntityName, int64_t keptRowId,
                                            const std::string& step, const std::string& name,
                                            const std::string& fileKey, const std::string& label) {
    const EntitySpec* kept = keptEntity(keptEntityName);
    if (!kept) return false;
    return onStore(*queue_, *impl_, false, [&] {
        // Only beside a row that is there: a link of a row deleted meanwhile
        // would be nobody's, as would one of a row already accepted.
        if (impl_->accepted.count({kept->name, keptRowId})) return false;
        int changes = 0;
        std::string id = std::to_string(keptRowId);
        int code = impl_->run("INSERT INTO " + sqlName(kStoredPhotoLink.name) + " (" +
                                  columnList(kStoredPhotoLink, false) +
                                  ") SELECT ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM " + sqlName(kept->name) +
                                  " WHERE " + sqlName(kRowIdColumn) + " = ?)",
                              {id, step, name, fileKey, label, kept->name, id}, &changes);
        if (code != SQLITE_OK) {
            impl_->logFailure("Can't Save!", code);
            return false;
        }
        return changes == 1;
    });
}

bool CoreDataHandler::insertStoredPhotoLink(int64_t keptRowId, const std::string& step, const std::string& name,
                                            const std::string& fileKey, const std::string& label) {
    return insertStoredPhotoLink(kDataBuilding.name, keptRowId, step, name, fileKey, label);
}

std::optional<std::vector<StoredPhotoLink>> CoreDataHandler::getStoredPhotoLinks(const std::string& keptEntityName,
                                                                                 int64_t keptRowId) {
    const EntitySpec* kept = keptEntity(keptEntityName);
    return onStore(*queue_, *impl_, std::optional<std::vector<StoredPhotoLink>>(),
                   [&]() -> std::optional<std::vector<StoredPhotoLink>> {
                       auto links = mapRows(impl_->select(kStoredPhotoLink, "keptRowId", std::to_string(keptRowId)),
                                            toStoredPhotoLink);
                       if (!links || !kept) return links;
                       std::erase_if(*links, [&](const StoredPhotoLink& link) { return link.keptEntity() != kept->name; });
                       return links;
                   });
}

std::optional<std::vector<StoredPhotoLink>> CoreDataHandler::getStoredPhotoLinks(int64_t keptRowId) {
    return getStoredPhotoLinks(kDataBuilding.name, keptRowId);
}

// Replaces one text column of a row and saves; false when the row is gone
// or the save fails.
bool CoreDataHandler::updateTextColumn(const char* entity, const char* column, int64_t rowId,
                                       const std::string& text) {
    return onStore(*queue_, *impl_, false, [&] {
        std::string sql = "UPDATE " + sqlName(entity) + " SET \"" + column + "\" = ? WHERE " +
                          sqlName(kRowIdColumn) + " = ?";
        int changes = 0;
        int code = impl_->run(sql, {text, std::to_string(rowId)}, &changes);
        if (code != SQLITE_OK) {
            impl_->logFailure("Can't Save!", code);
            return false;
        }
        return changes == 1;
    });
}

bool CoreDataHandler::replaceKeptDocument(const char* entity, const char* column, int64_t rowId,
                                          const std::string& text) {
    // A document written anew holds what its writer knew: the links filed
    // for the one it replaces go with it, together.
    const EntitySpec* kept = keptEntity(entity);
    return kept && performTransaction([&] {
        if (!updateTextColumn(entity, column, rowId, text)) return false;
        return onStore(*queue_, *impl_, false, [&] { return impl_->removeLinks(*kept, rowId, "Can't Save!"); });
    });
}

bool CoreDataHandler::deleteKeptRow(const char* entity, int64_t rowId) {
    // The row and its links go together: no link outlives its row.
    const EntitySpec* kept = keptEntity(entity);
    return kept && onStore(*queue_, *impl_, false, [&] {
        return impl_->transaction(
            [&] { return impl_->remove(*kept, rowId) && impl_->removeLinks(*kept, rowId, "Can't Delete!"); });
    });
}

bool CoreDataHandler::updatePopDataJson(const DataBuilding& row, const std::string& dataJson) {
    return replaceKeptDocument(kDataBuilding.name, "dataJson", row.rowId(), dataJson);
}

// ---- NgoaiVi --------------------------------------------------------------

bool CoreDataHandler::insertNgoaiViWithCheckListID(const std::string& checkListID, const std::string& type,
                                                   const std::string& dataJson, const std::string& dataPointObject,
                                                   const std::string& timeline, const std::string& maintainCode,
                                                   const std::string& objectName, const std::string& objectTitle,
                                                   const std::string& checkListType,
                                                   const std::string& typeChecklist, const std::string& cabtype) {
    return onStore(*queue_, *impl_, false, [&] {
        return impl_->insert(kNgoaiVi, {checkListID, type, typeChecklist, dataJson, dataPointObject, timeline,
                                        maintainCode, objectName, objectTitle, checkListType, cabtype});
    });
}

std::optional<std::vector<NgoaiVi>> CoreDataHandler::getListNgoaiViWaitUpload(const std::string& category) {
    return onStore(*queue_, *impl_, std::optional<std::vector<NgoaiVi>>(),
                   [&] { return mapRows(impl_->select(kNgoaiVi, "typeNgoaiVi", category), toNgoaiVi); });
}

bool CoreDataHandler::updateNgoaiViCoreDataWithDataPoint(const std::string& dataPointObject,
                                                         const std::string& category,
                                                         const std::string& checklistID,
                                                         const std::string& typeChecklist) {
    return onStore(*queue_, *impl_, false, [&] {
        const std::string table = sqlName(kNgoaiVi.name);
        const std::string rowId = sqlName(kRowIdColumn);
        std::string sql = "UPDATE " + table + " SET \"dataPointObject\" = ? WHERE " + rowId + " = (SELECT " + rowId +
                          " FROM " + table +
                          " WHERE \"typeNgoaiVi\" = ? AND \"checkListID\" = ? AND \"typeChecklist\" = ? ORDER BY " +
                          rowId + " LIMIT 1)";
        int changes = 0;
        int code = impl_->run(sql, {dataPointObject, category, checklistID, typeChecklist}, &changes);
        if (code != SQLITE_OK) {
            impl_->logFailure("Can't Save!", code);
            return false;
        }
        return changes == 1;
    });
}

bool CoreDataHandler::updateNgoaiViCoreDataWithDataPoint(const std::string& dataPointObject,
                                                         const std::string& category) {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    return updateNgoaiViCoreDataWithDataPoint(dataPointObject, category,
                                              defaults.stringForKey("checklistID").value_or(""),
                                              defaults.stringForKey("type_checkList_ngoaivi").value_or(""));
}

bool CoreDataHandler::deleteItemNgoaiVi(const NgoaiVi& row) { return deleteKeptRow(kNgoaiVi.name, row.rowId()); }

bool CoreDataHandler::updateNgoaiViDataJson(const NgoaiVi& row, const std::string& dataJson) {
    return replaceKeptDocument(kNgoaiVi.name, "dataJson", row.rowId(), dataJson);
}

bool CoreDataHandler::updateNgoaiViDataPointObject(const NgoaiVi& row, const std::string& dataPointObject) {
    return updateTextColumn(kNgoaiVi.name, "dataPointObject", row.rowId(), dataPointObject);
}

// ---- DataObjectNgoaiVi ----------------------------------------------------

bool CoreDataHandler::insertDataNgoaiViWithIdObject(const std::string& idObject, const std::string& dataJson,
                                                    const std::string& name, const std::string& checkListID,
                                                    const std::string& typeChecklist, const std::string& latlng) {
    return onStore(*queue_, *impl_, false, [&] {
        return impl_->insert(kDataObjectNgoaiVi, {idObject, dataJson, name, checkListID, typeChecklist, latlng});
    });
}

std::optional<std::vector<DataObjectNgoaiVi>> CoreDataHandler::getListDataNgoaiViWaitUploadWithTypechecklist(
    const std::string& typeChecklist) {
    return onStore(*queue_, *impl_, std::optional<std::vector<DataObjectNgoaiVi>>(), [&] {
        return mapRows(impl_->select(kDataObjectNgoaiVi, "typeChecklist", typeChecklist), toDataObjectNgoaiVi);
    });
}

bool CoreDataHandler::deleteItemDataNgoaiVi(const DataObjectNgoaiVi& row) {
    return deleteKeptRow(kDataObjectNgoaiVi.name, row.rowId());
}

bool CoreDataHandler::updateDataNgoaiViDataJson(const DataObjectNgoaiVi& row, const std::string& dataJson) {
    return replaceKeptDocument(kDataObjectNgoaiVi.name, "dataJson", row.rowId(), dataJson);
}

// ---- Acceptance -----------------------------------------------------------

bool CoreDataHandler::insertAcceptance(const std::string& acc_dataJson) {
    return onStore(*queue_, *impl_, false, [&] { return impl_->insert(kAcceptance, {acc_dataJson}); });
}

std::optional<std::vector<Acceptance>> CoreDataHandler::getListAcceptanceSavedLocal() {
    return onStore(*queue_, *impl_, std::optional<std::vector<Acceptance>>(),
                   [&] { return mapRows(impl_->select(kAcceptance, nullptr, ""), toAcceptance); });
}

bool CoreDataHandler::updateAcceptanceDataJson(const Acceptance& row, const std::string& acc_dataJson) {
    return replaceKeptDocument(kAcceptance.name, "acc_dataJson", row.rowId(), acc_dataJson);
}

bool CoreDataHandler::deleteItemAcceptance(const Acceptance& row) { return deleteKeptRow(kAcceptance.name, row.rowId()); }

// ---- QRCode ---------------------------------------------------------------

bool CoreDataHandler::insertQRCode(const std::string& code, const std::string& type, const std::string& cabType,
                                   const std::string& createDate, const std::string& startName,
                                   const std::string& endName) {
    return onStore(*queue_, *impl_, false, [&] {
        return impl_->insert(kQRCode, {code, kQRCodeStatusNotPrinted, type, cabType, createDate, startName, endName});
    });
}

std::optional<std::vector<QRCode>> CoreDataHandler::getListQRCodeSavedLocal() {
    return onStore(*queue_, *impl_, std::optional<std::vector<QRCode>>(),
                   [&] { return mapRows(impl_->select(kQRCode, nullptr, ""), toQRCode); });
}

bool CoreDataHandler::deleteItemQRCode(const QRCode& row) {
    return onStore(*queue_, *impl_, false, [&] { return impl_->remove(kQRCode, row.rowId()); });
}

bool CoreDataHandler::setStatusQRCode(const QRCode& row, const std::string& status) {
    return onStore(*queue_, *impl_, false, [&] { return impl_->updateColumn(kQRCode, row.rowId(), "status", status); });
}
