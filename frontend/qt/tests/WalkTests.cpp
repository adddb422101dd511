// One walk through the measurement grid, made twice: by a user's mouse and
// keyboard in the Qt front-end, and as a scenario script run by pgscenario
// (the headless runner). Both must end in the same grid (texts, bold marks,
// current cell) and the same back-end rows.
#include "MeasFixture.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "engine/Recordset.h"
#include "hosting/VariantLiteral.h"

namespace {

// One user action of the walk. Which fields are used depends on `kind`.
struct Step {
    enum Kind { Click, Key, Type, Leave } kind;
    std::string target;          // the child with the model's focus (Key, Type)
    int row = 0, col = 0;        // Click
    int qtKey = 0;               // Key
    const char* keyName = "";    // Key, as the script names it
    const char* text = "";       // Type
};

// A click always goes to the grid `fg2`.
Step click(int r, int c) { return {Step::Click, "fg2", r, c}; }
Step key(const char* target, int qtKey, const char* name) { return {Step::Key, target, 0, 0, qtKey, name}; }
Step type(const char* target, const char* text) { return {Step::Type, target, 0, 0, 0, "", text}; }

// The walk: edits on (4, 6), moves by key, typing on the grid itself, a delete on (5, 1), and
// finally the focus leaving the control.
const std::vector<Step> kWalk = {
    click(4, 6),
    type("txtEdit", "1,5"),
    key("txtEdit", Qt::Key_Return, "Enter"),
    type("txtEdit", "0,9"),
    key("txtEdit", Qt::Key_Down, "Down"),
    key("txtEdit", Qt::Key_Left, "Left"),
    type("txtEdit", "0,3"),
    key("txtEdit", Qt::Key_Return, "Enter"),
    key("txtEdit", Qt::Key_Escape, "Escape"),
    key("fg2", Qt::Key_Down, "Down"),
    key("fg2", Qt::Key_End, "End"),
    type("fg2", "B"),
    type("txtEdit", "ad ok"),
    key("txtEdit", Qt::Key_Return, "Enter"),
    key("txtEdit", Qt::Key_Escape, "Escape"),
    click(5, 1),
    key("txtEdit", Qt::Key_Delete, "Delete"),
    type("txtEdit", "9"),
    key("txtEdit", Qt::Key_Return, "Enter"),
    {Step::Leave, ""},
};

// Backslash-escapes `"` and `\` and wraps the result in quotes. For example, `a"b` becomes
// `"a\"b"`.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) out += ch == '"' || ch == '\\' ? std::string("\\") + ch : std::string(1, ch);
    return out + "\"";
}

// Builds the scenario: locale, a database seeded with `kMeasRows`, the control created, sized and
// bound, then one command per step. Each click is preceded by focusing `fg2`. The final `show
// grid` prints the state that `parseShowGrid` reads.
std::string script(const std::vector<Step>& walk) {
    std::ostringstream s;
    s << "locale de_DE\nhost-db db $WORK/db\n";
    for (const char* sql : kMeasRows) s << "sql @db_backend " << quoted(sql) << "\n";
    s << "load measgrid\ncreate m Messungen\nresize m 12000 5000\nset m trelvanDB = @db\nlet m StromkreisID = 100\n";
    for (const Step& st : walk) switch (st.kind) {
        case Step::Click: s << "focus m fg2\nclick m fg2 " << st.row << " " << st.col << "\n"; break;
        case Step::Key: s << "key m " << st.target << " " << st.keyName << "\n"; break;
        case Step::Type: s << "type m " << st.target << " " << quoted(st.text) << "\n"; break;
        case Step::Leave: s << "leave m\n"; break;
        }
    s << "show grid m fg2\n";
    return s.str();
}

// Returns the command's whole output, or an empty string if it could not be started. The exit
// status is not used: the test judges the run by its output.
std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

// A grid as compared: (row, col) -> text, "*" appended for a bold cell;
// plus the current cell.
struct GridState {
    // Only cells with text, or with a bold mark, are stored, so empty cells on either side do not
    // matter.
    std::map<std::pair<int, int>, std::string> cells;
    int row = -1, col = -1;
    // Equal when the cells and the current cell both match.
    bool operator==(const GridState&) const = default;
};

// Lets gtest print both grids when `EXPECT_EQ` fails.
std::ostream& operator<<(std::ostream& o, const GridState& g) {
    o << "cell " << g.row << "," << g.col << ":";
    for (const auto& [rc, t] : g.cells) o << " " << rc.first << "," << rc.second << "=" << t;
    return o;
}

// Reads the runner's "show grid" lines: `cell R,C` and
// `rN data=D: C="text"{b,...} ...`.
GridState parseShowGrid(const std::string& out) {
    GridState g;
    std::smatch m;
    // The current cell comes from the first `, cell R,C,` anywhere in the output. It stays at
    // -1,-1 when there is none.
    if (std::regex_search(out, m, std::regex(R"(, cell (\d+),(\d+),)"))) {
        g.row = std::stoi(m[1]);
        g.col = std::stoi(m[2]);
    }
    // A row line is indented by two spaces, `rN`, anything up to the colon, and then that row's
    // cells.
    const std::regex rowLine(R"(^  r(\d+)[^:]*: (.*)$)");
    const std::regex cell(R"re((\d+)="((?:[^"\\]|\\.)*)"(\{[^}]*\})?)re");
    // Requires "> show grid" in the output, since `substr` at npos throws. The test asserts it is
    // there before parsing.
    std::istringstream in(out.substr(out.find("> show grid")));
    for (std::string line; std::getline(in, line);) {
        if (!std::regex_match(line, m, rowLine)) continue;
        const int r = std::stoi(m[1]);
        const std::string rest = m[2];
        for (auto it = std::sregex_iterator(rest.begin(), rest.end(), cell); it != std::sregex_iterator(); ++it) {
            // Undoes the runner's backslash escapes.
            std::string text = std::regex_replace((*it)[2].str(), std::regex(R"(\\(.))"), "$1");
            const std::string marks = (*it)[3];
            // A cell counts as bold only when its marks begin with b, as in `{b,...}`. The star is
            // added before the empty check, the same way `stateOf` does it.
            if (marks.find("b") != std::string::npos && marks.find("{b") != std::string::npos) text += "*";
            if (!text.empty()) g.cells[{r, std::stoi((*it)[1])}] = text;
        }
    }
    return g;
}

// Reads the Qt grid by the same rules as `parseShowGrid`, so the two states compare cell for cell.
GridState stateOf(grid::FlexGrid& g) {
    GridState s;
    s.row = g.row();
    s.col = g.col();
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) {
            std::string text(g.textView(r, c));
            if (g.fontBoldAt(r, c)) text += "*";
            if (!text.empty()) s.cells[{r, c}] = text;
        }
    return s;
}

// Each row is its fields as literals joined by " | ". Ordering by `MessID` keeps both lists in the
// same order.
std::vector<std::string> rowsOf(engine::Database& db) {
    std::vector<std::string> rows;
    auto rs = db.openRecordset("SELECT * FROM [0100_Messung] ORDER BY MessID");
    while (!rs->eof()) {
        std::string line;
        for (int i = 0; i < rs->fields().count(); ++i) line += hosting::formatLiteral(rs->value(i)) + " | ";
        rows.push_back(line);
        rs->moveNext();
    }
    return rows;
}

} // namespace

// Plays the walk on the Qt grid, then runs the same walk as a script in the headless runner, and
// compares the two grids and the two back ends.
TEST_F(MeasView, KeyboardWalkEndsAsTheSameScenarioScript) {
    open("walk-qt");
    for (const Step& st : kWalk) {
        // Labels failures with the typed text or key name. It is empty for clicks and the leave
        // step.
        SCOPED_TRACE(st.kind == Step::Type ? st.text : st.keyName);
        switch (st.kind) {
        case Step::Click: clickCell(st.row, st.col); break;
        case Step::Key:
            // The model's focus must be on the step's target before each key or text, which checks
            // every focus change along the walk.
            ASSERT_EQ(focused(), st.target);
            key(st.qtKey);
            break;
        case Step::Type:
            ASSERT_EQ(focused(), st.target);
            type(QString::fromUtf8(st.text));
            break;
        // Moving the focus to another widget is what the script's `leave` stands for.
        case Step::Leave: elsewhere->setFocus(Qt::MouseFocusReason); break;
        }
    }
    // Nothing may have been logged: no event and no input error. `front()` is only read if the
    // assertion fails.
    ASSERT_TRUE(host.log.empty()) << host.log.front();
    ASSERT_EQ(focused(), "") << "the focus left the control";

    const std::filesystem::path scn = scratchFolder("walk-scenario");
    { std::ofstream(scn / "walk.scn") << script(kWalk); }
    // Stderr is merged into the output so that any error text reaches the check below.
    const std::string out = run(std::string(PG_SCENARIO_RUNNER) + " --work " + (scn / "work").string() +
                                " --settings " + (scn / "work" / "settings").string() + " " +
                                (scn / "walk.scn").string() + " 2>&1");
    ASSERT_NE(out.find("> show grid"), std::string::npos) << out;
    ASSERT_EQ(out.find("error"), std::string::npos) << out;

    const GridState headless = parseShowGrid(out);
    const GridState qt = stateOf(grid());
    // Demands a well-filled grid, so two empty results cannot pass as equal.
    EXPECT_GT(headless.cells.size(), 50u) << out;
    EXPECT_EQ(qt, headless);
    EXPECT_EQ(qt.cells.at({4, 6}), "1,5*") << "the walk edited what it meant to";

    // The scenario's back end is `Daten.mdb` in the folder that `host-db` named, under the
    // runner's work folder.
    auto scenarioBackend = engine->defaultWorkspace().openDatabase((scn / "work" / "db" / "Daten.mdb").string());
    const std::vector<std::string> qtRows = rowsOf(*backend), scenarioRows = rowsOf(*scenarioBackend);
    EXPECT_EQ(qtRows, scenarioRows);
    // The first stored row must hold the value entered in the walk's first edit.
    EXPECT_NE(qtRows[0].find("\"1,5\""), std::string::npos) << qtRows[0];
}
