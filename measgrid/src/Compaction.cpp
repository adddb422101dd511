/*
 * Moves measurement values within the places of a circuit, so that later rows of a place fill the
 * empty groups of earlier rows, then deletes the rows left empty. PlaetzeKomprimieren walks the
 * circuit's places and gives each one a PlaceTransaction. placeCompact walks that place's rows
 * from the second on and, for each group of fields, finds the earliest row where the whole group
 * is empty, then moves the group there inside a nested transaction. verschieben writes the values
 * with UPDATE statements on 0100_Messung and copies the limits through the two limit cursors.
 * WertVerschieben is the same move for a single field and reports its own errors.
 */
#include "Compaction.h"

#include "CompactionRules.h"
#include "MeasErrors.h"
#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/QueryDef.h"
#include "engine/Recordset.h"
#include "runtime/Convert.h"
#include "toolkit/UiServices.h"

#include <algorithm>
#include <optional>

namespace measgrid {

namespace {

// Names of the stored front-end queries: the places of a circuit, the rows of a place, the limit
// rows of a place and the empty rows to delete.
constexpr const char* kPlaces = "A_AnzahlPlätzeVonStromkreis";
constexpr const char* kPlaceRows = "A_PlätzeVonStromkreis";
constexpr const char* kPlaceLimits = "A_PlätzeVonStromkreisGrenzwert";
constexpr const char* kEmptyRows = "A_LeerezeilenLöschen";

// Wraps the text in apostrophes and doubles each apostrophe inside, so "it's" becomes 'it''s'; an
// empty text gives ''.
std::string sqlTextLiteral(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Both parameters are set before the Dynaset cursor is opened; placeCompact edits and deletes
// through these cursors and the clones taken from them.
std::shared_ptr<engine::Recordset> openPlaceQuery(engine::Database& fe, const char* name, const rt::Variant& circuit,
                                                  const rt::Variant& eigeneNr) {
    auto qd = fe.queryDef(name);
    qd->setParameter("paraStromkreisID", circuit);
    qd->setParameter("paraEigeneNr", eigeneNr);
    return qd->openRecordset(engine::RecordsetType::Dynaset);
}

// MessID as text in the regional format, spliced unquoted into the SQL statements and Find
// criteria below.
std::string messIdText(engine::Recordset& rs, const ModuleContext& ctx) {
    return rt::textOf(rs.value("MessID"), ctx.regional);
}

// WertVerschieben's steps; raises every error.
void verschieben(engine::Recordset& ziel, engine::Recordset& quelle, int feldNr, engine::Recordset& grenzZiel,
                 engine::Recordset& grenzQuelle, const ModuleContext& ctx) {
    engine::Database& fe = *ctx.state.frontend;
    // The field's name in the source cursor also names the column in 0100_Messung and, for fields
    // other than FIT, the limit column.
    const std::string name = quelle.fields()[feldNr].name();
    const std::string zielId = messIdText(ziel, ctx), quelleId = messIdText(quelle, ctx);
    // The target is written first, then the source is emptied. Example: moving RISO from MessID 21
    // to 17 sets RISO of row 17 to the quoted source text and RISO of row 21 to ''.
    fe.execute("UPDATE 0100_Messung SET " + name + " = " +
               sqlTextLiteral(rt::textOf(quelle.value(feldNr), ctx.regional)) + " WHERE MessID = " + zielId);
    fe.execute("UPDATE 0100_Messung SET " + name + " = ''" + " WHERE MessID = " + quelleId);

    grenzZiel.findFirst("[MessID]= " + zielId);
    grenzQuelle.findFirst("[MessID]= " + quelleId);
    // Without a limit row on either side, only the measurement value moves and no error is raised.
    if (grenzZiel.noMatch() || grenzQuelle.noMatch()) return;
    const std::vector<std::string> limits =
        name == "FIT" ? std::vector<std::string>{"fit min", "fit max"} : std::vector<std::string>{name};
    grenzZiel.edit();
    for (const auto& l : limits) grenzZiel.field(l) = grenzQuelle.value(l);
    grenzZiel.update();
    // The bookmark is set to the edited row, so each cursor stays on its limit row after the
    // update.
    grenzZiel.setBookmark(grenzZiel.lastModified());
    grenzQuelle.edit();
    for (const auto& l : limits) grenzQuelle.field(l) = std::string();
    grenzQuelle.update();
    grenzQuelle.setBookmark(grenzQuelle.lastModified());
}

// Example: feldNr 3, target 17 and source 21 give the error text followed by "FeldNr = 3
// rsPlatzZiel!MessID = 17rsPlatzQuelle!MessID = 21".
std::string verschiebenFehler(const rt::Error& e, int feldNr, const std::string& zielId, const std::string& quelleId) {
    return services::errorText(e) + "FeldNr = " + std::to_string(feldNr) + " rsPlatzZiel!MessID = " + zielId +
           "rsPlatzQuelle!MessID = " + quelleId;
}

// The transaction of one place on the front-end's workspace.
struct PlaceTransaction {
    // open is true between begin and commit; the destructor rolls back only then, so a committed
    // transaction is left alone.
    engine::Workspace& ws;
    bool open = false;
    explicit PlaceTransaction(engine::Workspace& w) : ws(w) { begin(); }
    // Errors of the rollback are swallowed, since a destructor running during unwinding must not
    // throw a second exception.
    ~PlaceTransaction() {
        if (open) {
            try {
                ws.rollback();
            } catch (const rt::Error&) {
            }
        }
    }
    void begin() {
        ws.beginTrans();
        open = true;
    }
    void commit() {
        // open is cleared before commitTrans, so a commit that fails is not rolled back again by
        // the destructor.
        open = false;
        ws.commitTrans();
    }
};

void placeCompact(engine::Database& fe, const rt::Variant& circuit, const rt::Variant& eigeneNr,
                  PlaceTransaction& tx, const ModuleContext& ctx) {
    auto rsPlatz = openPlaceQuery(fe, kPlaceRows, circuit, eigeneNr);
    auto rsZiel = rsPlatz->clone();
    auto grenzQuelle = openPlaceQuery(fe, kPlaceLimits, circuit, eigeneNr);
    auto grenzZiel = grenzQuelle->clone();
    grenzQuelle->moveLast();
    rsPlatz->moveLast();
    // A place of zero or one row returns before any change, so its empty rows are not deleted
    // either.
    const long n = rsPlatz->recordCount();
    if (n <= 1) return;

    // The field names are read once, so GruppeVon and LeerKriterium can work by position.
    std::vector<std::string> names;
    const int count = rsPlatz->fields().count();
    for (int i = 0; i < count; ++i) names.push_back(rsPlatz->fields()[i].name());

    // The first row can only be a target, so the scan starts at the second row.
    rsPlatz->moveFirst();
    rsPlatz->moveNext();
    for (; !rsPlatz->eof(); rsPlatz->moveNext()) {
        std::vector<int> failedGroups;   // first positions of the groups of this row that could not move
        // Position 0 is never taken as a trigger; each non-empty trigger field of the row moves
        // its group.
        for (int i = 1; i < count; ++i) {
            const rt::Variant v = rsPlatz->value(i);
            if (v.isNull() || rt::textOf(v, ctx.regional).empty()) continue;
            if (!istAusloeser(names[i])) continue;
            const std::vector<int> group = GruppeVon(names, i);
            // The triggers of one group share its first position. With FIT at 10, FGRAD at 11 also
            // gives 10..15, so a group that failed in this row is not tried again through another
            // trigger.
            if (std::find(failedGroups.begin(), failedGroups.end(), group.front()) != failedGroups.end()) continue;
            // rsZiel, a clone, searches without moving rsPlatz; the row found is used only when it
            // lies before the current row.
            rsZiel->findFirst(LeerKriterium(names, group));
            if (rsZiel->noMatch() || rsZiel->absolutePosition() >= rsPlatz->absolutePosition()) continue;
            // The group moves whole or not at all.
            tx.ws.beginTrans();
            int failedField = -1;
            std::optional<rt::Error> failure;
            for (int p : group) {
                try {
                    verschieben(*rsZiel, *rsPlatz, p, *grenzZiel, *grenzQuelle, ctx);
                } catch (const rt::Error& e) {
                    failedField = p;
                    failure = e;
                    break;
                }
            }
            if (!failure) {
                tx.ws.commitTrans();
                continue;
            }
            tx.ws.rollback();
            failedGroups.push_back(group.front());
            // The place's work so far is kept; nobody waits for the lock
            // while the message is read.
            const std::string text = verschiebenFehler(*failure, failedField, messIdText(*rsZiel, ctx),
                                                       messIdText(*rsPlatz, ctx));
            tx.commit();
            if (ctx.beforeMessage) ctx.beforeMessage();
            ctx.ui.msgBox(text, tk::mb::OKOnly);
            // A new transaction starts for the rest of the place, and PlaetzeKomprimieren commits
            // it at the end.
            tx.begin();
        }
    }

    // After all moves, each row the stored query returns as empty is deleted while the query is
    // walked.
    auto leer = openPlaceQuery(fe, kEmptyRows, circuit, eigeneNr);
    for (; !leer->eof(); leer->moveNext()) leer->deleteRecord();
}

} // namespace

// Example: wertZielSql("RISO", "a'b", 17) gives UPDATE 0100_Messung SET RISO = 'a''b' WHERE MessID
// = 17.
std::string wertZielSql(const std::string& field, const std::string& value, std::int32_t zielMessId) {
    return "UPDATE 0100_Messung SET " + field + " = " + sqlTextLiteral(value) +
           " WHERE MessID = " + std::to_string(zielMessId);
}

bool WertVerschieben(engine::Recordset& rsPlatzZiel, engine::Recordset& rsPlatzQuelle, int feldNr,
                     engine::Recordset& grenzZiel, engine::Recordset& grenzQuelle, const ModuleContext& ctx) {
    try {
        // A missing front-end is raised inside the try, so it is reported like any other error of
        // the move.
        if (!ctx.state.frontend) throw err::notSet();
        verschieben(rsPlatzZiel, rsPlatzQuelle, feldNr, grenzZiel, grenzQuelle, ctx);
        return true;
    } catch (const rt::Error& e) {
        std::string zielId, quelleId;
        // The IDs are read only for the message; if reading fails they stay empty and the message
        // is still shown.
        try {
            zielId = messIdText(rsPlatzZiel, ctx);
            quelleId = messIdText(rsPlatzQuelle, ctx);
        } catch (const rt::Error&) {
        }
        // The beforeMessage hook, when set, runs just before the box is shown.
        if (ctx.beforeMessage) ctx.beforeMessage();
        ctx.ui.msgBox(verschiebenFehler(e, feldNr, zielId, quelleId), tk::mb::OKOnly);
        return false;
    }
}

// Unlike WertVerschieben, a missing front-end is raised to the caller here, not reported.
void PlaetzeKomprimieren(const rt::Variant& circuit, const ModuleContext& ctx) {
    if (!ctx.state.frontend) throw err::notSet();
    engine::Database& fe = *ctx.state.frontend;
    auto qd = fe.queryDef(kPlaces);
    qd->setParameter("paraStromkreisID", circuit);
    auto places = qd->openRecordset(engine::RecordsetType::Dynaset);
    for (; !places->eof(); places->moveNext()) {
        const rt::Variant nr = places->value("EigeneNr");
        const std::string text = nr.isNull() ? std::string() : rt::textOf(nr, ctx.regional);
        // An empty or null EigeneNr is passed as one blank, so the place queries get " " rather
        // than an empty text.
        const rt::Variant eigeneNr(text.empty() ? std::string(" ") : text);
        // One transaction per place, so each place's work is committed before the next place
        // starts.
        PlaceTransaction tx(fe.workspace());
        try {
            placeCompact(fe, circuit, eigeneNr, tx, ctx);
        } catch (const rt::Error&) {
            // What was moved and deleted up to the error stays.
            if (tx.open) tx.commit();
            throw;
        }
        tx.commit();
    }
}

} // namespace measgrid
