#pragma once
// Rebuilds the SQL text of a stored query of the classic file format from
// its definition rows in the file's query catalog (MSysQueries): one row
// per part of the query, told apart by the row's Attribute (1 kind and
// target, 2 parameter, 3 flags, 4 source database, 5 input table, 6 output
// column, 7 join, 8 WHERE, 9 GROUP BY, 10 HAVING, 11 ORDER BY).
#include <optional>
#include <string>
#include <vector>

namespace engine::import {

struct QueryRow {
    int attribute = 0;
    std::optional<std::string> name1, name2, expression;
    std::optional<long> flag;
};

enum class QueryKind {
    Unknown = 0, Select = 1, MakeTable = 2, Append = 3, Update = 4, Delete = 5,
    Crosstab = 6, DataDefinition = 7, PassThrough = 8, Union = 9,
};

// "select", "update", ... ("unknown" for another code).
const char* queryKindName(QueryKind kind);

struct RebuiltQuery {
    QueryKind kind = QueryKind::Unknown;
    std::string sql;       // the dialect text (also when a problem is set, as far as it could be built)
    std::string problem;   // why the text cannot stand for the query; empty when it can
};

RebuiltQuery rebuildQuery(const std::vector<QueryRow>& rows);

// A name as the dialect reads it: as is when it is a plain word, else in brackets.
std::string sqlName(const std::string& name);

} // namespace engine::import
