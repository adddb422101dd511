// The engine layer's one table of error numbers and descriptions
// (engine/Errors.h). It lives in the SQL translator's library, which the
// engine links, so that the translator describes its errors from it too.
#include "engine/Errors.h"

namespace engine {

namespace err {
namespace {

// One error: its number, and its message text with '|' where the detail goes.
struct Entry {
    int number;
    const char* text;   // '|' stands for the detail
};

// Searched linearly by number, so the order of entries does not matter and the first entry with a
// number is the one used. kEntries[0], number 3000, also serves as the text for numbers that have
// no entry of their own.
constexpr Entry kEntries[] = {
    {3000, "Reserved error (|); there is no message for this error."},
    {3001, "Invalid argument."},
    {3010, "Table '|' already exists."},
    {3012, "Object '|' already exists."},
    {3020, "Update or CancelUpdate without AddNew or Edit."},
    {3021, "No current record."},
    {3022, "The changes you requested to the table were not successful because they would create "
           "duplicate values in the index, primary key, or relationship. Change the data in the field "
           "or fields that contain duplicate data, remove the index, or redefine the index to permit "
           "duplicate entries and try again."},
    {3024, "Could not find file '|'."},
    {3027, "Cannot update. Database or object is read-only."},
    {3031, "Not a valid password."},
    {3034, "You tried to commit or rollback a transaction without first beginning a transaction."},
    {3035, "System resource exceeded."},
    {3043, "Disk or network error."},
    {3044, "'|' is not a valid path. Make sure that the path name is spelled correctly and that you "
           "are connected to the server on which the file resides."},
    {3045, "Could not use '|'; file already in use."},
    {3048, "Cannot open any more databases."},
    {3061, "Too few parameters. Expected |."},
    {3065, "Cannot execute a select query."},
    {3075, "Syntax error in query expression '|'."},
    {3070, "The database engine does not recognize '|' as a valid field name or expression."},
    {3073, "Operation must use an updateable query."},
    {3079, "The specified field '|' could refer to more than one table listed in the FROM clause of "
           "your SQL statement."},
    {3085, "Undefined function '|' in expression."},
    {3078, "The database engine cannot find the input table or query '|'. Make sure it "
           "exists and that its name is spelled correctly."},
    {3125, "'|' isn't a valid name. Make sure that it doesn't include invalid characters or punctuation "
           "and that it isn't too long."},
    {3129, "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
    {3127, "The INSERT INTO statement contains the following unknown field name: '|'. Make sure you "
           "have typed the name correctly, and try the operation again."},
    {3128, "Specify the table containing the records you want to delete."},
    {3131, "Syntax error in FROM clause."},
    {3134, "Syntax error in INSERT INTO statement."},
    {3135, "Syntax error in JOIN operation."},
    {3138, "Syntax error in ORDER BY clause."},
    {3141, "The SELECT statement includes a reserved word or an argument name that is misspelled or "
           "missing, or the punctuation is incorrect."},
    {3142, "Characters found after end of SQL statement."},
    {3144, "Syntax error in UPDATE statement."},
    {3145, "Syntax error in DELETE statement."},
    {3159, "Not a valid bookmark."},
    {3163, "The field is too small to accept the amount of data you attempted to add. Try inserting "
           "or pasting less data."},
    {3164, "Field cannot be updated."},
    {3167, "Record is deleted."},
    {3204, "Database already exists."},
    {3218, "Could not update; currently locked."},
    {3219, "Invalid operation."},
    {3251, "Operation is not supported for this type of object."},
    {3260, "Could not update; currently locked by user '|' on machine '|'."},
    {3265, "Item not found in this collection."},
    {3314, "The field '|' cannot contain a Null value because the Required property for this field "
           "is set to True. Enter a value in this field."},
    {3289, "Syntax error in CONSTRAINT clause."},
    {3290, "Syntax error in CREATE TABLE statement."},
    {3291, "Syntax error in CREATE INDEX statement."},
    {3293, "Syntax error in ALTER TABLE statement."},
    {3295, "Syntax error in DROP TABLE or DROP INDEX."},
    {3317, "One or more values are prohibited by the validation rule set for the table (|)."},
    {3343, "Unrecognized database format '|'."},
    {3346, "Number of query values and destination fields are not the same."},
    {3349, "Numeric field overflow."},
    {3356, "You attempted to open a database that is already opened exclusively by user '|' on "
           "machine '|'. Try again when the database is available."},
    {3360, "Query is too complex."},
    {3376, "Table '|' doesn't exist."},
    {3420, "Object invalid or no longer set."},
    {3421, "Data type conversion error."},
    {3464, "Data type mismatch in criteria expression."},
    {3611, "Cannot execute data definition statements on linked data sources."},
};

// Copies the text and puts the detail at each '|'. With an empty detail, a placeholder written as
// blank, quote, bar, quote is removed along with its blank and quotes, so "Could not find file
// '|'." becomes "Could not find file.". An unquoted placeholder with no detail becomes "1" for
// 3061 ("Too few parameters. Expected 1."), the number itself for 3000 ("Reserved error (3000);
// ..."), and nothing otherwise.
std::string fill(const char* text, const std::string& detail, int number) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        // A quoted placeholder without a detail goes with its quotes and the
        // blank before them ("Could not find file." rather than "file ''.").
        if (detail.empty() && p[0] == ' ' && p[1] == '\'' && p[2] == '|' && p[3] == '\'') {
            // Together with the loop's ++p, this skips all four characters.
            p += 3;
            continue;
        }
        if (*p == '|') {
            if (!detail.empty()) out += detail;
            else if (number == 3061) out += "1";
            else if (number == 3260 || number == 3356) out += "Admin";
            else if (number == 3000) out += std::to_string(number);
            // otherwise the placeholder is simply dropped
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace

// Returns the raw message text with its placeholders, or nullptr for a number not in the table.
const char* text(int number) {
    for (const auto& e : kEntries)
        if (e.number == number) return e.text;
    return nullptr;
}

// Builds the runtime error with the source "engine". For 3000, a non-empty detail is the whole
// message rather than being placed inside the reserved text.
rt::Error make(int number, const std::string& detail) {
    for (const auto& e : kEntries) {
        if (e.number == number) {
            if (number == 3000 && !detail.empty())
                return rt::Error(number, detail, "engine");
            return rt::Error(number, fill(e.text, detail, number), "engine");
        }
    }
    // Numbers without a text of their own: the detail is the description.
    return rt::Error(number, detail.empty() ? fill(kEntries[0].text, std::to_string(number), 3000) : detail,
                     "engine");
}

} // namespace err

} // namespace engine
