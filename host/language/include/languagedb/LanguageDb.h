#pragma once
// The language database builder: reads the terms file (data/language/
// terms.tsv) and writes the password-protected language database that the
// controls' translation class reads ("Language.MDB", password "mavo").
//
// Terms file: UTF-8, one tab between columns. Lines starting with "#" and
// empty lines are skipped; the first other line names the columns:
// "TextID", then one column per language, named exactly as a host passes
// the language. Every further line is one term: the key term, then its
// texts. Cells are taken as they stand (blanks at the ends included; a
// "\r" before the line end is dropped). An empty cell of a column whose
// name begins with "Deutsch" takes the key term; any other empty cell is
// stored as Null (not translated yet).
//
// The database holds:
//   table Sprache: TextID TEXT(255) (indexed), one TEXT(255) column per
//     language in the file's order, VersionID TEXT(50);
//   stored query Suchen: "PARAMETERS paraDeutsch Text; SELECT Sprache.[<language>], ...
//     FROM Sprache WHERE Sprache.TextID = [paraDeutsch]" - the rows of a
//     term with every language column under its name; with an empty
//     parameter it lists the language names as its columns.
//
// Errors (rt::Error): a malformed file - no header, first column not
// "TextID", a language name that cannot be a column ("[", "]", "`", "!",
// "." or a control character), a name twice, the columns "Deutsch",
// "Deutsch (&Deutschland)" or "Deutsch (&Österreich)" missing, a row with
// more cells than the header, an empty or repeated key, a key or text over
// 255 characters - raises 5 with the line number; the engine's errors pass
// through (3204 when the database file exists).
#include <istream>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace languagedb {

inline constexpr int kTextSize = 255;

struct Terms {
    std::vector<std::string> languages;         // column names after TextID
    struct Row {
        std::string key;
        std::vector<std::string> texts;         // one per language; "" = empty cell
    };
    std::vector<Row> rows;
};

Terms readTerms(std::istream& in);
Terms readTermsFile(const std::string& path);

// The SQL of the stored query Suchen for these languages.
std::string suchenSql(const std::vector<std::string>& languages);

// Creates the database at `path` (which must not exist), in one
// transaction. `version` is written into VersionID of every row.
void buildLanguageDb(engine::Workspace& ws, const std::string& path, const Terms& terms,
                     const std::string& password, const std::string& version);

} // namespace languagedb
