/*
 * Builds and evaluates the limit row that belongs to each measurement row. GrenzwerteAnlegen looks
 * up the row by MessID in the limit cursor. When none matches, it adds one filled from the
 * standard table's first row, the insulation limit of the test voltage, the legend's
 * protective-device limit and the trip-time limits, all fetched through a LimitSources that caches
 * each lookup's value or error. MesswertBewerten compares one measurement field with the limit row
 * the cursor stands on, and MarkCell turns the resulting code into the cell's font and colour. The
 * public routines catch their own errors, report them through reportError and return a fallback.
 */
#include "Limits.h"

#include "MeasErrors.h"

#include "engine/Database.h"
#include "engine/Errors.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "services/Sprachen.h"
#include "toolkit/UiServices.h"

namespace measgrid {

namespace {

// Throws the not-set error when the state has no back-end database, so a row fails before any
// limit cursor is touched.
engine::Database& backendOf(const ModuleContext& ctx) {
    if (!ctx.state.backend) throw err::notSet();
    return *ctx.state.backend;
}

std::string textOf(const rt::Variant& v, const ModuleContext& ctx) { return rt::textOf(v, ctx.regional); }

// SicherungstypID neither 0 nor empty (Null counts as not set).
bool deviceSet(const rt::Variant& typ, const ModuleContext& ctx) {
    // Null or empty text means not set; otherwise the value counts as set only when a comparison
    // with 0 exists and differs, so a text that cannot be compared with 0 is not set.
    if (typ.isNull() || textOf(typ, ctx).empty()) return false;
    const auto c = rt::compare(typ, rt::Variant(std::int32_t(0)), ctx.regional);
    return c && *c != 0;
}

} // namespace

std::string GrenzwertIsoSql(std::string_view viso) {
    std::string quoted;
    // Each apostrophe is doubled, so a voltage of 5'0 becomes '5''0' inside the quoted constant.
    for (char ch : viso) {
        quoted += ch;
        if (ch == '\'') quoted += '\'';
    }
    return "SELECT * FROM 0100_GrenzwertISO WHERE Prüfspannung = '" + quoted + "'";
}

std::string GrenzwertRcdSql(std::string_view fiFaktor) {
    std::string f = FaktorErmitteln(fiFaktor);
    // An empty factor from FaktorErmitteln falls back to 1; an "S" anywhere in the entered text,
    // in any case, selects the selective row (-1), otherwise 0.
    if (f.empty()) f = "1";
    const bool selective = rt::text::instrNoCase(1, fiFaktor, "S") > 0;
    return "SELECT * FROM 0100_GrenzwertRCD WHERE Faktor = " + f + " AND Selektive = " + (selective ? "-1" : "0");
}

void LimitSources::readStandard() {
    if (standardRead_) return;
    // The flag is set before the read, so the table is opened at most once per LimitSources and a
    // failure is stored in standardError_, not retried.
    standardRead_ = true;
    try {
        auto standard = backend_.openRecordset("0100_GrenzwertStandard");
        const int n = standard->fields().count();
        standardNames_.reserve(static_cast<std::size_t>(n));
        // Names are collected even when the table is empty; values are kept only for the first
        // row, and on an empty table standardValues_ stays unset, which standardValue turns into
        // NoCurrentRecord.
        for (int i = 0; i < n; ++i) standardNames_.push_back(standard->fields()[i].name());
        if (!standard->eof()) {
            standardValues_.emplace();
            for (int i = 0; i < n; ++i) standardValues_->push_back(standard->value(i));
        }
        standard->close();
    } catch (const rt::Error& e) {
        standardError_ = e;
    }
}

const std::string& LimitSources::standardName(int i) {
    readStandard();
    // A stored read error is rethrown on every call, so each row that needs the standard table
    // fails with the same error.
    if (standardError_) throw *standardError_;
    if (i < 0 || i >= static_cast<int>(standardNames_.size())) throw engine::err::make(engine::err::ItemNotFound);
    return standardNames_[static_cast<std::size_t>(i)];
}

const rt::Variant& LimitSources::standardValue(int i) {
    (void)standardName(i);
    if (!standardValues_) throw engine::err::make(engine::err::NoCurrentRecord);
    return (*standardValues_)[static_cast<std::size_t>(i)];
}

const std::optional<std::string>& LimitSources::isoLimit(const std::string& viso) {
    // Only a voltage text not seen before runs the query; its value or error is kept for every
    // later call with the same text.
    auto [it, added] = iso_.try_emplace(viso);
    if (added) {
        try {
            auto iso = backend_.openRecordset(GrenzwertIsoSql(viso));
            std::optional<std::string> limit;
            // A voltage without a row leaves nullopt, which GrenzwerteAnlegen takes as leaving
            // RISO unset.
            if (!iso->eof()) limit = rt::textOf(iso->value("Grenzwert"), regional_);
            iso->close();
            it->second.value = std::move(limit);
        } catch (const rt::Error& e) {
            it->second.error = e;
        }
    }
    return it->second.get();
}

const std::pair<rt::Variant, rt::Variant>& LimitSources::rcdLimits(const std::string& fiFaktor) {
    // Keyed by the generated statement, so different entered texts that yield the same SQL share
    // one result.
    auto [it, added] = rcd_.try_emplace(GrenzwertRcdSql(fiFaktor));
    if (added) {
        try {
            auto rcd = backend_.openRecordset(it->first);
            // A failure while reading the fields, such as an empty result, is cached for this
            // statement like any other error.
            rt::Variant fitMin = rcd->value("fit min");
            rt::Variant fitMax = rcd->value("fit max");
            rcd->close();
            it->second.value.emplace(std::move(fitMin), std::move(fitMax));
        } catch (const rt::Error& e) {
            it->second.error = e;
        }
    }
    return it->second.get();
}

bool GrenzwerteAnlegen(engine::Recordset& g, engine::Recordset& mess, engine::Recordset& legend,
                       const ModuleContext& ctx, LimitSources* shared) {
    try {
        const rt::Variant messId = mess.value("MessID");
        // A match leaves the cursor on the existing limit row and nothing is added.
        g.findFirst("MessID = " + rt::textOf(messId, ctx.regional));
        if (!g.noMatch()) return true;

        std::optional<LimitSources> own;
        // Without a shared LimitSources a local one lives in own for this call only, so the
        // reference tables are read afresh for this row.
        LimitSources& sources = shared ? *shared : own.emplace(backendOf(ctx), ctx.regional);
        g.addNew();
        engine::Fields& fields = g.fields();
        const int n = fields.count();
        // Field 0 and the last three fields are skipped, and values are copied by position from
        // the standard row. For example, with 40 fields, indices 1 to 37 are copied except those
        // whose standard name starts with "s_".
        for (int i = 1; i <= n - 3; ++i) {
            if (rt::text::startsWith(sources.standardName(i), "s_")) continue;
            fields[i].setValue(sources.standardValue(i));
        }
        g.field("MessID").setValue(messId);
        g.field("StromkreisID").setValue(mess.value("StromkreisID"));

        if (const auto& riso = sources.isoLimit(textOf(mess.value("VISO"), ctx)))
            g.field("RISO").setValue(rt::Variant(*riso));

        // Loop limits are written only when the legend has a row with a set device type; the limit
        // goes to both IK fields and its derived loop value to both R fields.
        if (!legend.eof() && deviceSet(legend.value("SicherungstypID"), ctx)) {
            const rt::Variant limit = legend.value("Grenzwert");
            const std::string loop = SchleifenGrenzwert(textOf(limit, ctx), ctx);
            g.field("LoopIKRS").setValue(limit);
            g.field("LoopRS").setValue(rt::Variant(loop));
            g.field("LoopIKRI").setValue(limit);
            g.field("LoopRI").setValue(rt::Variant(loop));
        }

        // Trip-time limits are always written; a failed lookup throws here and the new row is
        // cancelled in the handler.
        const auto& [fitMin, fitMax] = sources.rcdLimits(textOf(mess.value("FIFaktor"), ctx));
        g.field("fit min").setValue(fitMin);
        g.field("fit max").setValue(fitMax);

        g.update();
        // Moving to the last modified bookmark puts the cursor on the row just stored, which
        // callers then read as the row's limits.
        const engine::Bookmark stored = g.lastModified();
        g.setBookmark(stored);
        return true;
    } catch (const rt::Error& e) {
        try {
            // A started addNew is cancelled so a partial row is never stored; if the cancel itself
            // fails, the original error is still the one reported.
            if (g.editMode() != engine::EditMode::None) g.cancelUpdate();
        } catch (const rt::Error&) {
            // the cursor is gone; nothing was stored through it
        }
        reportError(ctx, e);
        return false;
    }
}

std::string SchleifenGrenzwert(std::string_view limit, const ModuleContext& ctx) {
    try {
        return SchleifenGrenzwertRaw(limit, ctx.regional);
    } catch (const rt::Error& e) {
        // Reports the error and returns an empty loop limit.
        reportError(ctx, e);
        return {};
    }
}

EvalCode GrenzwertVergleich(std::string_view value, std::string_view limit, const ModuleContext& ctx) {
    try {
        return GrenzwertVergleichRaw(value, limit, ctx.regional);
    } catch (const rt::Error& e) {
        // The fallback is kPasses, the same as MesswertBewerten's.
        reportError(ctx, e);
        return kPasses;
    }
}

EvalCode MesswertBewerten(engine::Recordset& mess, std::int32_t pos, engine::Recordset* limit,
                          const ModuleContext& ctx) {
    try {
        const std::string name = mess.fields()[pos].name();
        const std::string v = textOf(mess.value(pos), ctx);
        // With a null limit cursor every limit reads as empty text.
        auto L = [&](const std::string& field) { return limit ? textOf(limit->value(field), ctx) : std::string(); };

        // DREH: limit 1 expects the word for "Rechts" and 2 the word for "Links", both upper-cased
        // in the current language. The opposite word fails; any other case, an empty limit
        // included, is not evaluable.
        if (name == "DREH") {
            services::Sprachen& spra = ctx.state.objSpra();
            const std::string r = rt::text::upper(spra.xText("Rechts"));
            const std::string k = rt::text::upper(spra.xText("Links"));
            const std::string u = rt::text::upper(v);
            const rt::Variant d(L("DREH"));
            const bool one = rt::equals(d, rt::Variant(std::int32_t(1)), ctx.regional);
            const bool two = rt::equals(d, rt::Variant(std::int32_t(2)), ctx.regional);
            if ((two && u == r) || (one && u == k)) return kFails;
            if ((one && u == r) || (two && u == k)) return kPasses;
            return kNotEvaluable;
        }
        // These fields always pass without reading a limit.
        if (name == "EigeneNr" || name == "VISO" || name == "FGRAD" || name == "FIFaktor" || name == "FIIDN")
            return kPasses;
        // FIIMESS must be below FIIDN and, when FIIDN is numeric, above half of it: FIIDN 30 gives
        // "<30" and ">15", and the two codes are combined.
        if (name == "FIIMESS") {
            const std::string idn = textOf(mess.value("FIIDN"), ctx);
            const EvalCode a = GrenzwertVergleich(v, "<" + idn, ctx);
            EvalCode b = kPasses;
            if (rt::isNumeric(rt::Variant(idn), ctx.regional)) {
                const double half = rt::toDouble(rt::Variant("0" + idn), ctx.regional) / 2;
                b = GrenzwertVergleich(v, ">" + rt::numberToText(half, ctx.regional), ctx);
            }
            return combineEvaluations(a, b);
        }
        // FIT is checked against both FIT Max and FIT Min and the two codes are combined.
        if (name == "FIT")
            return combineEvaluations(GrenzwertVergleich(v, L("FIT Max"), ctx), GrenzwertVergleich(v, L("FIT Min"), ctx));
        // Every other field is compared with the limit field of the same name.
        return GrenzwertVergleich(v, L(name), ctx);
    } catch (const rt::Error& e) {
        reportError(ctx, e);
        return kPasses;
    }
}

void MarkCell(grid::FlexGrid& fg, EvalCode code) {
    switch (code) {
    case kFails:
        fg.setCellFontBold(true);
        fg.setCellForeColor(kColorFails);
        break;
    case kPasses:
        fg.setCellFontBold(false);
        fg.setCellForeColor(kColorPasses);
        break;
    case kNotEvaluable:
        fg.setCellFontBold(true);
        fg.setCellForeColor(kColorNotEvaluable);
        break;
    // Any other code leaves the cell's font and colour unchanged.
    default:
        break;
    }
}

} // namespace measgrid
