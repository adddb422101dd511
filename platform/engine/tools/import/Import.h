#pragma once
// Import of a database file of the classic file format (Jet 3 and Jet 4,
// ".mdb") into a new file of this engine: tables with their values,
// primary keys and indexes, stored queries rebuilt from the query catalog,
// linked tables. Read with libmdb (read-only).
//
// The target is written to a temporary file in the target's folder and
// renamed to the target only when every step, the final check included,
// succeeded; on failure nothing is left behind. Failures are rt::Error:
// 3024 source missing, 3204 target exists, 3343 not a file of the format
// or an unsupported version, 3049 a damaged file, 3197 the check found a
// difference, and the engine's own errors while writing.
#include <functional>
#include <string>
#include <vector>

namespace engine::import {

struct Progress {
    std::string step;      // "tables", "rows", "queries", "links", "check"
    std::string object;    // the table or query at hand
    long done = 0;         // objects of this step done so far
    long total = 0;        // objects of this step
};
using ProgressFn = std::function<void(const Progress&)>;

struct TableResult {
    std::string name;
    long rows = 0;
    bool checked = false;  // row count and checksum equal in source and target
};

struct Reported {
    std::string name;
    std::string kind;      // "select", "update", ... for queries; "link" for links
    std::string reason;
    std::string sql;       // the rebuilt text, as far as it could be built
};

struct Summary {
    std::string sourceFormat;                // "Jet 3" or "Jet 4"
    std::vector<TableResult> tables;
    long rows = 0;
    std::vector<std::string> queries;        // stored in the target
    std::vector<Reported> queriesReported;   // not stored: why
    std::vector<std::string> links;          // linked tables made
    std::vector<Reported> linksReported;
    std::vector<std::string> notes;          // indexes left out and other remarks
    bool checkPassed = false;
};

Summary importFile(const std::string& source, const std::string& target, const ProgressFn& progress = {});

// The summary as printed by pgimport.
std::string formatSummary(const Summary& s);

} // namespace engine::import
