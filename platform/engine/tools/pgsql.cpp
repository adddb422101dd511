// pgsql: a command-line tool for database files of the engine layer.
//
//   pgsql [--password P] [--create] FILE [SQL]
//   pgsql [--password P] FILE --query NAME [--param name=value ...]
//   pgsql [--password P] FILE --create-query NAME SQL
//   pgsql [--password P] FILE --link NAME CONNECT SOURCE
//   pgsql [--password P] FILE --tables | --queries | --describe TABLE
//
// Results are printed tab-separated (a line of field names, then one line
// per row, Null as empty); action statements print "RecordsAffected: n".
// Failures print "Error <number>: <description>" to stderr and exit 1;
// wrong usage exits 2.
#include <iostream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Errors.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "engine/TableDef.h"
#include "runtime/Convert.h"

namespace {

// Printed to stderr by usage() after a reason, and to stdout on its own for --help.
const char* kUsage =
    "usage: pgsql [--password P] [--create] FILE [SQL]\n"
    "       pgsql [--password P] FILE --query NAME [--param name=value ...]\n"
    "       pgsql [--password P] FILE --create-query NAME SQL\n"
    "       pgsql [--password P] FILE --link NAME CONNECT SOURCE\n"
    "       pgsql [--password P] FILE --tables | --queries | --describe TABLE\n";

// Filled once by main from the command line and read by run. main lets at most one action through;
// with none set, only --create is accepted. sql holds either the positional SQL text or the text
// of --create-query.
struct Args {
    std::string password, file, sql;
    bool create = false, tables = false, queries = false;
    std::string query, describe, createQuery, linkName, linkConnect, linkSource;
    std::vector<std::pair<std::string, std::string>> params;
};

// Returns the usage exit code so that callers can write "return usage(...)". An empty reason
// prints only the usage text.
int usage(const std::string& why) {
    if (!why.empty()) std::cerr << "pgsql: " << why << "\n";
    std::cerr << kUsage;
    return 2;
}

// Writes a header line of field names, then one line per row until eof. Null becomes an empty
// field; any other value is turned into text by rt::textOf with the engine's regional settings.
// The recordset is left at eof.
void printRecordset(engine::Recordset& rs, const rt::Regional& r) {
    auto& fields = rs.fields();
    for (int i = 0; i < fields.count(); ++i) std::cout << (i ? "\t" : "") << fields[i].name();
    std::cout << "\n";
    while (!rs.eof()) {
        for (int i = 0; i < fields.count(); ++i) {
            rt::Variant v = fields[i].value();
            std::cout << (i ? "\t" : "") << (v.isNull() ? std::string() : rt::textOf(v, r));
        }
        std::cout << "\n";
        rs.moveNext();
    }
}

// Skips blanks and opening parentheses, then collects the leading letters in upper case. For
// example, "  (select a from T)" gives "SELECT", so it is true. A blank text is false, and
// "SELECT*" still yields "SELECT" because collection stops at the first non-letter.
bool isSelect(const std::string& sql) {
    std::size_t a = sql.find_first_not_of(" \t\r\n(");
    if (a == std::string::npos) return false;
    std::string word;
    for (std::size_t i = a; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        word += char(std::toupper(static_cast<unsigned char>(sql[i])));
    return word == "SELECT" || word == "PARAMETERS" || word == "TRANSFORM";
}

// Opens or creates the database, then runs the first action that is set, tested in this order:
// tables, queries, describe, create-query, link, query, SQL. With only --create, the file is
// created and nothing else happens. Any rt::Error goes up to main.
int run(const Args& a) {
    engine::Engine eng;
    auto& ws = eng.defaultWorkspace();
    std::shared_ptr<engine::Database> db;
    if (a.create) {
        db = ws.createDatabase(a.file, a.password);
    } else {
        engine::OpenOptions o;
        // The password reaches openDatabase only through the connect string, and only when one was
        // given; createDatabase takes it directly.
        if (!a.password.empty()) o.connect = "MS Access;pwd=" + a.password;
        db = ws.openDatabase(a.file, o);
    }
    const rt::Regional& r = eng.regional();
    if (a.tables) {
        for (const auto& n : db->tableDefNames()) {
            auto td = db->tableDef(n);
            // A linked table's line also carries its connect string and source table, separated by
            // tabs.
            std::cout << n << (td->isLinked() ? "\t" + td->connect() + "\t" + td->sourceTableName() : "") << "\n";
        }
    } else if (a.queries) {
        for (const auto& n : db->queryDefNames()) std::cout << n << "\t" << db->queryDef(n)->sql() << "\n";
    } else if (!a.describe.empty()) {
        auto td = db->tableDef(a.describe);
        for (const auto& f : td->fields()) {
            std::cout << f.name << "\t" << engine::fieldTypeName(f.type);
            if (f.type == engine::FieldType::Text) std::cout << "(" << f.size << ")";
            if (f.autoIncrement) std::cout << "\tCOUNTER";
            if (f.required) std::cout << "\tNOT NULL";
            std::cout << "\n";
        }
    } else if (!a.createQuery.empty()) {
        db->createQueryDef(a.createQuery, a.sql);
    } else if (!a.linkName.empty()) {
        db->createLinkedTable(a.linkName, a.linkConnect, a.linkSource);
    } else if (!a.query.empty()) {
        auto qd = db->queryDef(a.query);
        // Each value is handed over as a text Variant.
        for (const auto& [name, value] : a.params) qd->setParameter(name, rt::Variant(value));
        // A stored query that returns rows is printed; any other kind is executed and its
        // affected-row count reported.
        if (qd->returnsRecords()) {
            auto rs = qd->openRecordset(engine::RecordsetType::Snapshot);
            printRecordset(*rs, r);
        } else {
            qd->execute();
            std::cout << "RecordsAffected: " << db->recordsAffected() << "\n";
        }
    } else if (!a.sql.empty()) {
        std::shared_ptr<engine::Recordset> rs;
        // Texts that look like queries are first tried as a recordset. Error 3219 falls through to
        // execute; any other error is rethrown. All other texts go straight to execute.
        if (isSelect(a.sql)) {
            try {
                rs = db->openRecordset(a.sql, engine::RecordsetType::Snapshot);
            } catch (const rt::Error& e) {
                if (e.number() != 3219) throw;   // SELECT ... INTO runs as an action
            }
        }
        if (rs) {
            printRecordset(*rs, r);
        } else {
            db->execute(a.sql);
            std::cout << "RecordsAffected: " << db->recordsAffected() << "\n";
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Args a;
    std::vector<std::string> positional;
    int actions = 0;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        // True when at least n more arguments follow position i. For example, with argc 5 and i 3,
        // need(1) is true (4 < 5) and need(2) is false.
        auto need = [&](int n) {
            if (i + n >= argc) return false;
            return true;
        };
        // Help is handled as soon as it is seen, so arguments after it are not checked.
        if (s == "--help" || s == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (s == "--password") {
            if (!need(1)) return usage("--password needs a value");
            a.password = argv[++i];
        } else if (s == "--create") {
            a.create = true;
        } else if (s == "--tables") {
            a.tables = true;
            ++actions;
        } else if (s == "--queries") {
            a.queries = true;
            ++actions;
        } else if (s == "--describe") {
            if (!need(1)) return usage("--describe needs a table");
            a.describe = argv[++i];
            ++actions;
        } else if (s == "--query") {
            if (!need(1)) return usage("--query needs a name");
            a.query = argv[++i];
            ++actions;
        } else if (s == "--param") {
            if (!need(1)) return usage("--param needs name=value");
            std::string p = argv[++i];
            auto eq = p.find('=');
            if (eq == std::string::npos || eq == 0) return usage("--param needs name=value");
            a.params.emplace_back(p.substr(0, eq), p.substr(eq + 1));
        } else if (s == "--create-query") {
            if (!need(2)) return usage("--create-query needs a name and an SQL text");
            a.createQuery = argv[++i];
            a.sql = argv[++i];
            ++actions;
        } else if (s == "--link") {
            if (!need(3)) return usage("--link needs a name, a connect string and a source table");
            a.linkName = argv[++i];
            a.linkConnect = argv[++i];
            a.linkSource = argv[++i];
            ++actions;
        } else if (s.size() > 1 && s[0] == '-' && s[1] == '-') {
            return usage("unknown option " + s);
        } else {
            positional.push_back(s);
        }
    }
    if (positional.empty()) return usage("no database file given");
    if (positional.size() > 2) return usage("too many arguments");
    a.file = positional[0];
    if (positional.size() == 2) {
        // A second positional argument is SQL text and counts as the action, so it cannot come
        // together with any flag action.
        if (actions) return usage("an SQL text cannot be combined with another action");
        a.sql = positional[1];
        ++actions;
    }
    if (actions > 1) return usage("one action at a time");
    // --create with no action is allowed and just creates the file.
    if (actions == 0 && !a.create) return usage("nothing to do");
    if (!a.params.empty() && a.query.empty()) return usage("--param belongs to --query");
    try {
        return run(a);
    } catch (const rt::Error& e) {
        // Same error format as the import tool; exit code 1 sets failures apart from usage errors
        // (2).
        std::cerr << "Error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
}
