/*
 * Runs a parsed scenario script line by line against control libraries loaded at run time, echoing
 * each line and printing everything observable, message boxes, menus, events, property notices,
 * redraws, query results and errors, to one stream so a run can be compared as text. execute maps
 * the first word of a line to a command; helpers turn tokens into words, numbers, values, paths
 * and controls. The inner classes Ui, Sink, Trace and Redraw print what a front end would see.
 * Commands share the control list, the @-objects, saved property bags, queued event replies
 * consumed by Sink, and a lazily made engine and settings store. A runtime error is printed and
 * the script goes on; a script error stops it.
 */
#include "Runner.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "engine/Database.h"
#include "engine/Engine.h"
#include "engine/Recordset.h"
#include "grid/FlexGrid.h"
#include "hosting/ControlClass.h"
#include "hosting/LibraryPath.h"
#include "hosting/VariantLiteral.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "sampledb/Builder.h"
#include "settings/Store.h"
#include "toolkit/CheckBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/CommandButton.h"
#include "toolkit/Keys.h"
#include "toolkit/MenuItem.h"
#include "toolkit/TextBox.h"
#include "toolkit/UserControl.h"

namespace scenario {

using hosting::formatLiteral;
using hosting::MemberKind;

namespace {

// Formats a colour as eight hex digits between '&H' and '&', e.g. 255 gives '&H000000FF&'.
std::string colour(tk::Color c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "&H%08X&", static_cast<unsigned>(c));
    return buf;
}

// The low three bits pick the buttons, bits 4 to 6 an icon and bits 8 and 9 the default button;
// e.g. button bits 4 with 0x100 set print 'YesNo+DefaultButton2'.
std::string styleText(int style) {
    static const char* buttons[] = {"OKOnly", "OKCancel", "AbortRetryIgnore", "YesNoCancel", "YesNo", "RetryCancel"};
    const int b = style & 7;
    // Button codes 6 and 7 have no name here and print as the number.
    std::string s = b < 6 ? buttons[b] : std::to_string(b);
    switch (style & 0x70) {
    case tk::mb::Critical: s += "+Critical"; break;
    case tk::mb::Question: s += "+Question"; break;
    case tk::mb::Exclamation: s += "+Exclamation"; break;
    case tk::mb::Information: s += "+Information"; break;
    default: break;
    }
    // 0x100 gives DefaultButton2, 0x200 DefaultButton3, 0x300 DefaultButton4.
    if (style & 0x300) s += "+DefaultButton" + std::to_string(((style & 0x300) >> 8) + 1);
    return s;
}

const char* answerText(int a) {
    // Index 0 and anything outside 1 to 7 print as '?'; the order is the one cmdAnswer uses to
    // turn names into answer numbers.
    static const char* names[] = {"?", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return a >= 1 && a <= 7 ? names[a] : "?";
}

struct KeyName { const char* name; int code; };
// Key names for the key command, compared without regard to case; several names are aliases of one
// code.
const KeyName kKeys[] = {
    {"Enter", tk::key::Return}, {"Return", tk::key::Return}, {"Escape", tk::key::Escape},
    {"Esc", tk::key::Escape},   {"Tab", tk::key::Tab},       {"Backspace", tk::key::Back},
    {"Back", tk::key::Back},    {"Space", tk::key::Space},   {"PageUp", tk::key::PageUp},
    {"PageDown", tk::key::PageDown}, {"End", tk::key::End},  {"Home", tk::key::Home},
    {"Left", tk::key::Left},    {"Up", tk::key::Up},         {"Right", tk::key::Right},
    {"Down", tk::key::Down},    {"Insert", tk::key::Insert}, {"Delete", tk::key::Delete},
    {"Del", tk::key::Delete},   {"Apps", tk::key::Apps},
};

// An error's description with the work folder written as $WORK, so that
// the output does not depend on where the script ran.
std::string errorLine(const rt::Error& e, const std::string& workDir) {
    std::string d = e.description();
    // An empty work folder is skipped, since searching for an empty text matches everywhere. The
    // search resumes right after the inserted '$WORK', e.g. workDir '/tmp/w' turns 'cannot open
    // /tmp/w/a.mdb' into 'cannot open $WORK/a.mdb'.
    if (!workDir.empty())
        for (auto at = d.find(workDir); at != std::string::npos; at = d.find(workDir, at + 5))
            d.replace(at, workDir.size(), "$WORK");
    return "error " + std::to_string(e.number()) + ": " + d + "\n";
}

// -1 for any other word; callers use that to reject the word or to try its other meanings.
int shiftWord(const std::string& w) {
    if (rt::text::equalsNoCase(w, "shift")) return tk::shift::Shift;
    if (rt::text::equalsNoCase(w, "ctrl")) return tk::shift::Ctrl;
    if (rt::text::equalsNoCase(w, "alt")) return tk::shift::Alt;
    return -1;
}

} // namespace

// ---- UI services that print what the user would see ------------------------

class Runner::Ui : public tk::HeadlessUi {
public:
    explicit Ui(std::ostream& out) : out_(out) {}
    // The base class picks the scripted answer and records the box; the printed line then shows
    // style, prompt, optional title and that answer.
    int msgBox(std::string_view prompt, int style, std::string_view title) override {
        const int answer = HeadlessUi::msgBox(prompt, style, title);
        out_ << "msgbox " << styleText(style) << " " << formatLiteral(std::string(prompt));
        if (!title.empty()) out_ << " title " << formatLiteral(std::string(title));
        out_ << " -> " << answerText(answer) << "\n";
        return answer;
    }

protected:
    // Lets the base class choose from the scripted menu choices, then prints the record it
    // appended last: each item indented by one '>' per depth, its flags in parentheses, and the
    // chosen item or 'nothing'.
    tk::MenuItem* pickFromMenu(tk::MenuItem& menu, int x, int y, int flags) override {
        tk::MenuItem* chosen = HeadlessUi::pickFromMenu(menu, x, y, flags);
        const MenuRecord& r = menus().back();
        out_ << "menu " << r.menu << " at " << x << "," << y << ":";
        for (const auto& e : r.items) {
            out_ << " " << std::string(static_cast<std::size_t>(e.depth), '>') << e.name;
            std::string flagsText;
            if (e.separator) flagsText += ",separator";
            if (!e.visible) flagsText += ",hidden";
            if (!e.enabled) flagsText += ",disabled";
            if (e.checked) flagsText += ",checked";
            // Every flag starts with a comma, so substr(1) drops only the first.
            if (!flagsText.empty()) out_ << "(" << flagsText.substr(1) << ")";
        }
        out_ << " -> " << (r.chosen.empty() ? "nothing" : r.chosen) << "\n";
        return chosen;
    }

private:
    std::ostream& out_;
};

// ---- events and notices of the controls -------------------------------------

class Runner::Sink : public hosting::IEventSink, public hosting::IPropertyNotify, public hosting::IInputErrorSink {
public:
    // Holds references to the runner's reply list and notices flag, so later 'reply' and 'notices'
    // commands act on this sink without rewiring it.
    Sink(std::ostream& out, std::vector<Reply>& replies, const bool& notices)
        : out_(out), replies_(replies), notices_(notices) {}

    // Prints the event with its arguments, then applies and removes every queued reply whose event
    // name matches case-insensitively, for any control. A reply's parameter is found by name in
    // the event's declaration from the control's class; args is passed by reference, so the
    // assignment reaches the control raising the event.
    void event(std::string_view control, std::string_view name, std::vector<rt::Variant>& args) override {
        out_ << "event " << control << "." << name << "(";
        for (std::size_t i = 0; i < args.size(); ++i) out_ << (i ? ", " : "") << formatLiteral(args[i]);
        out_ << ")";
        // The script's replies to this event: by-reference parameters set by name.
        const hosting::EventInfo* info = nullptr;
        // Without a class every reply ends as 'no such parameter'.
        if (classOf) info = classOf(control) ? classOf(control)->findEvent(name) : nullptr;
        bool first = true;
        for (auto it = replies_.begin(); it != replies_.end();) {
            if (!rt::text::equalsNoCase(it->event, name)) { ++it; continue; }
            // args.size() stands for not found; if several parameters share the name, the last one
            // wins.
            std::size_t index = args.size();
            if (info)
                for (std::size_t i = 0; i < info->params.size(); ++i)
                    if (rt::text::equalsNoCase(info->params[i].name, it->param)) index = i;
            out_ << (first ? " -> " : ", ") << it->param;
            first = false;
            if (index < args.size()) {
                args[index] = it->value;
                out_ << " = " << formatLiteral(it->value);
            } else {
                out_ << ": no such parameter";
            }
            // A reply is used up even when its parameter does not exist.
            it = replies_.erase(it);
        }
        out_ << "\n";
    }
    void propertyChanged(std::string_view control, std::string_view property) override {
        // The flag is read at each call, so 'notices on|off' takes effect at once.
        if (notices_) out_ << "changed " << control << "." << property << "\n";
    }
    // The errors of user input arrive here, printed as the errors of commands are.
    void inputError(std::string_view, std::string_view, const rt::Error& e) override {
        // The work folder is written as $WORK, as for command errors.
        out_ << errorLine(e, workDir);
    }
    // Set by the Runner constructor from the options.
    std::string workDir;

    // Resolves a control name to its class for reply matching; set by the Runner constructor.
    std::function<const hosting::ControlClass*(std::string_view)> classOf;

private:
    std::ostream& out_;
    std::vector<Reply>& replies_;
    const bool& notices_;
};

class Runner::Trace : public tk::EventTrace {
public:
    explicit Trace(std::ostream& out) : out_(out) {}
    // The argument text is appended only when not empty.
    void event(std::string_view control, std::string_view name, std::string_view args) override {
        out_ << "trace " << control << " " << name;
        if (!args.empty()) out_ << " " << args;
        out_ << "\n";
    }

private:
    std::ostream& out_;
};

// What a front-end would be told to redraw.
class Runner::Redraw : public tk::ControlListener {
public:
    Redraw(std::ostream& out, std::string control) : out_(out), control_(std::move(control)) {}
    // Prints which child of the named control changed and how.
    void changed(tk::Control& c, tk::Change what) override {
        out_ << "redraw " << control_ << "." << c.name() << " " << tk::changeName(what) << "\n";
    }
    void menuShown(tk::MenuItem& menu, int x, int y) override {
        out_ << "redraw " << control_ << "." << menu.name() << " shown at " << x << "," << y << "\n";
    }
    const std::string& control() const { return control_; }

private:
    std::ostream& out_;
    std::string control_;
};

// ---- runner -------------------------------------------------------------------

Runner::Runner(std::ostream& out, RunnerOptions options)
    : out_(out), options_(std::move(options)), ui_(std::make_unique<Ui>(out)),
      sink_(std::make_unique<Sink>(out, replies_, notices_)), trace_(std::make_unique<Trace>(out)) {
    // A fixed today keeps date-dependent output the same from run to run until a 'today' command
    // changes it.
    ui_->setToday(rt::dateSerial(2025, 1, 15));
    sink_->workDir = options_.workDir.string();
    // Searches controls_ at call time, so it also finds controls created after the sink.
    sink_->classOf = [this](std::string_view name) -> const hosting::ControlClass* {
        for (const auto& [n, c] : controls_)
            if (rt::text::equalsNoCase(n, name)) return &c->controlClass();
        return nullptr;
    };
}

Runner::~Runner() {
    // The body runs before any member is destroyed, so controls go first, while the UI, sink and
    // store they were given still exist.
    controls_.clear();
    objects_.clear();
}

void Runner::finish() {
    // The end marker prints only while controls are alive, so their termination output follows it;
    // the loop then releases the most recently created control first.
    if (!controls_.empty()) out_ << "> end\n";
    while (!controls_.empty()) controls_.pop_back();
    objects_.clear();
}

// Echoes each line before running it. A runtime error is printed and the next line runs; a script
// error stops the run and returns false.
bool Runner::run(const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        out_ << "> " << line.source << "\n";
        try {
            execute(line);
        } catch (const rt::Error& e) {
            printError(e);
        } catch (const ScriptError& e) {
            out_ << "script error, line " << line.number << ": " << e.what() << "\n";
            return false;
        }
    }
    return true;
}

void Runner::printError(const rt::Error& e) { out_ << errorLine(e, options_.workDir.string()); }

void Runner::execute(const Line& l) {
    using Handler = std::function<void(Runner&, const Line&)>;
    // Built once; each entry maps a command word, compared exactly and case-sensitive, to a member
    // command or a short lambda. The first matching name is used.
    static const std::vector<std::pair<const char*, Handler>> commands{
        {"load", &Runner::cmdLoad},
        {"create", &Runner::cmdCreate},
        {"release", &Runner::cmdRelease},
        {"let", [](Runner& r, const Line& l) { r.cmdAssign(l, MemberKind::PropertyLet); }},
        {"set", [](Runner& r, const Line& l) { r.cmdAssign(l, MemberKind::PropertySet); }},
        {"get", &Runner::cmdGet},
        {"call", &Runner::cmdCall},
        {"save", &Runner::cmdSave},
        {"resize", [](Runner& r, const Line& l) { r.control(r.word(l, 1)).resize(r.number(l, 2), r.number(l, 3)); }},
        {"paint", [](Runner& r, const Line& l) { r.control(r.word(l, 1)).paint(); }},
        {"click", [](Runner& r, const Line& l) { r.cmdMouse(l, false); }},
        {"dblclick", [](Runner& r, const Line& l) { r.cmdMouse(l, true); }},
        {"drag", &Runner::cmdDrag},
        {"key", &Runner::cmdKey},
        {"type", &Runner::cmdType},
        {"pick", &Runner::cmdPick},
        {"focus", &Runner::cmdFocus},
        {"settings-folder", &Runner::cmdSettingsFolder},
        {"tab", &Runner::cmdFocus},
        {"leave", &Runner::cmdFocus},
        {"answer", &Runner::cmdAnswer},
        {"choose", [](Runner& r, const Line& l) {
             // 'none' queues an empty choice, so the next menu picks nothing.
             const std::string item = r.word(l, 1);
             r.ui_->queueMenuChoice(rt::text::equalsNoCase(item, "none") ? std::string() : item);
         }},
        {"reply", &Runner::cmdReply},
        {"doevents", [](Runner& r, const Line&) { r.out_ << "ran " << r.ui_->doEvents() << " events\n"; }},
        {"open-db", [](Runner& r, const Line& l) { r.cmdDatabase(l, false); }},
        {"create-db", [](Runner& r, const Line& l) { r.cmdDatabase(l, true); }},
        {"host-db", [](Runner& r, const Line& l) {
             // host-db NAME FOLDER: the host's database pair (sampledb) in a new
             // folder: @NAME the front-end, @NAME_backend the back-end.
             const std::string name = r.word(l, 1);
             // Resolved like every path: $WORK prefix or relative to the base directory.
             const std::filesystem::path folder = r.path(r.word(l, 2));
             std::filesystem::create_directories(folder);
             engine::Workspace& ws = r.engineInstance().defaultWorkspace();
             const std::string back = (folder / "Daten.mdb").string();
             // Both files share one replica; the front end is created with the back end's path.
             const auto replica = sampledb::sampleReplica();
             auto backend = sampledb::createBackend(ws, back, replica);
             auto frontend = sampledb::createFrontend(ws, (folder / "Pruefung.mde").string(), back, replica);
             // Stored as objects so later lines can reach them as @NAME and @NAME_backend.
             r.objects_[name] = rt::Variant(std::shared_ptr<rt::Object>(frontend));
             r.objects_[name + "_backend"] = rt::Variant(std::shared_ptr<rt::Object>(backend));
         }},
        {"copy", [](Runner& r, const Line& l) {
             // copy FROM TO: a file (a database shipped with the build, say)
             // into the work folder; TO may be a folder.
             std::filesystem::path to = r.path(r.word(l, 2));
             // When TO is an existing folder, the source's file name is appended.
             if (std::filesystem::is_directory(to)) to /= r.path(r.word(l, 1)).filename();
             std::error_code ec;
             std::filesystem::copy_file(r.path(r.word(l, 1)), to, std::filesystem::copy_options::overwrite_existing, ec);
             // A failed copy is a script error and stops the run.
             if (ec) throw ScriptError("copy: " + ec.message());
         }},
        {"sql", &Runner::cmdSql},
        {"query", &Runner::cmdQuery},
        {"setting", &Runner::cmdSetting},
        {"show", &Runner::cmdShow},
        {"today", [](Runner& r, const Line& l) {
             const rt::Variant d = r.value(r.token(l, 1));
             // The value must come out as a date; any other type is rejected.
             if (d.type() != rt::VarType::Date) throw ScriptError("today takes a date literal");
             r.ui_->setToday(d.dateValue());
         }},
        {"locale", [](Runner& r, const Line& l) { r.regional_ = rt::Regional::fromLocaleName(r.word(l, 1)); }},
        {"trace", [](Runner& r, const Line& l) {
             // 'off' removes the trace; any other word installs the one shared Trace.
             tk::UserControl* uc = r.control(r.word(l, 1)).userControl();
             if (!uc) throw ScriptError("the control has no surface");
             uc->setTrace(r.word(l, 2) == "off" ? nullptr : r.trace_.get());
         }},
        {"notices", [](Runner& r, const Line& l) { r.notices_ = r.word(l, 1) != "off"; }},
        {"listen", [](Runner& r, const Line& l) {
             // listen CTL on|off: prints the change notices a front-end would redraw from.
             const std::string name = r.word(l, 1);
             // Each 'listen' other than 'off' makes a new Redraw kept in listeners_ for the
             // runner's lifetime, since the control is handed only a pointer; 'off' just detaches
             // it.
             tk::UserControl* uc = r.control(name).userControl();
             if (!uc) throw ScriptError("the control has no surface");
             if (r.word(l, 2) == "off") {
                 uc->setListener(nullptr);
                 return;
             }
             r.listeners_.push_back(std::make_unique<Redraw>(r.out_, name));
             uc->setListener(r.listeners_.back().get());
         }},
        {"echo", [](Runner&, const Line&) {}},
    };
    // The command word is token 0; an unknown one is a script error, which ends the run.
    const std::string cmd = word(l, 0);
    for (const auto& [name, handler] : commands) {
        if (cmd == name) {
            handler(*this, l);
            return;
        }
    }
    throw ScriptError("unknown command " + cmd);
}

// ---- helpers ------------------------------------------------------------------

const Token& Runner::token(const Line& l, std::size_t i) const {
    // A missing argument is a script error naming its position.
    if (i >= l.tokens.size()) throw ScriptError("missing argument " + std::to_string(i));
    return l.tokens[i];
}

std::string Runner::word(const Line& l, std::size_t i) const {
    const Token& t = token(l, i);
    // A quoted text gives its value without quotes; any other token gives its source text, so
    // numbers and words can serve as names too.
    if (t.kind == Token::Literal && t.value.type() == rt::VarType::String) return t.value.stringValue();
    return t.text;
}

int Runner::number(const Line& l, std::size_t i) const {
    const Token& t = token(l, i);
    if (t.kind != Token::Literal || !t.value.isNumberKind()) throw ScriptError("a number expected: " + t.text);
    // Converted with fixed English settings, independent of the locale command.
    return rt::toLong(t.value, rt::Regional::english());
}

rt::Variant Runner::value(const Token& t) const {
    switch (t.kind) {
    // E.g. '$WORK/a.mdb' becomes the work folder followed by '/a.mdb'.
    case Token::Literal:
        // A text beginning with $WORK names a path in the work folder.
        if (t.value.type() == rt::VarType::String && t.value.stringValue().rfind("$WORK", 0) == 0)
            return rt::Variant(path(t.value.stringValue()).string());
        return t.value;
    case Token::Ref: {
        // @name references look up objects made by open-db, create-db or host-db.
        auto it = objects_.find(t.text);
        if (it == objects_.end()) throw ScriptError("no object @" + t.text);
        return it->second;
    }
    case Token::Word:
        try {
            // Unquoted words go through the hosting literal parser; one it rejects is a script
            // error.
            return hosting::parseLiteral(t.text);
        } catch (const rt::Error&) {
            throw ScriptError("not a value: " + t.text);
        }
    // An '=' token is no value and ends in the error below.
    case Token::Assign: break;
    }
    throw ScriptError("a value expected");
}

bool Runner::send(const Line& l, std::size_t at, const tk::Input& in) {
    // True unless the control reports Failed; Ignored input counts as sent, so a sequence of
    // inputs goes on.
    return control(word(l, at)).input(in) != hosting::InputResult::Failed;
}

hosting::IControl& Runner::control(const std::string& name) const {
    // Names are compared without regard to case; the first match wins.
    for (const auto& [n, c] : controls_)
        if (rt::text::equalsNoCase(n, name)) return *c;
    throw ScriptError("no control " + name);
}

tk::Control& Runner::child(const Line& l, std::size_t at) const {
    tk::UserControl* uc = control(word(l, at)).userControl();
    if (!uc) throw ScriptError("the control has no surface");
    // Token at names the hosted control, the next token its child.
    return uc->control(word(l, at + 1));
}

std::filesystem::path Runner::path(const std::string& p) const {
    // Plain text concatenation: '$WORK/x' gives the work folder followed by '/x'.
    if (p.rfind("$WORK", 0) == 0) return options_.workDir.string() + p.substr(5);
    std::filesystem::path fp(p);
    // Relative paths are taken from the base directory.
    return fp.is_absolute() ? fp : options_.baseDir / fp;
}

engine::Engine& Runner::engineInstance() {
    // Created on first use with the regional settings current then; a later locale command does
    // not change it.
    if (!engine_) engine_ = std::make_unique<engine::Engine>(regional_);
    return *engine_;
}

settings::Store& Runner::store() {
    if (!store_) {
        // An empty settings folder gives the store its default location.
        store_ = options_.settingsDir.empty() ? std::make_unique<settings::Store>()
                                               : std::make_unique<settings::Store>(options_.settingsDir);
    }
    return *store_;
}

// ---- commands -----------------------------------------------------------------

void Runner::cmdLoad(const Line& l) {
    const std::string name = word(l, 1);
    std::filesystem::path file;
    // A bare name without '/' and without '.so' is searched as a library name in the runner's
    // folder; anything else is a path.
    if (name.find('/') == std::string::npos && name.find(".so") == std::string::npos)
        file = hosting::findControlLibrary(name, options_.runnerDir);
    else
        file = path(name);
    auto lib = hosting::LibraryLoader::load(file.string());
    // Prints the type library's name and id, then the names of its classes.
    out_ << "library " << lib->descriptor().typeLibrary().name << " {" << lib->descriptor().typeLibrary().id << "}:";
    for (const auto& c : lib->descriptor().classes()) out_ << " " << c->name();
    out_ << "\n";
    // Kept in load order, which cmdCreate searches from first to last.
    libraries_.push_back(std::move(lib));
}

void Runner::cmdCreate(const Line& l) {
    const std::string name = word(l, 1);
    const std::string cls = word(l, 2);
    const hosting::PropertyBag* bag = nullptr;
    // A fourth token must be 'from', followed by the name of a bag saved earlier.
    if (l.tokens.size() > 3) {
        if (word(l, 3) != "from") throw ScriptError("create NAME CLASS [from BAG]");
        auto it = bags_.find(word(l, 4));
        if (it == bags_.end()) throw ScriptError("no bag " + word(l, 4));
        bag = &it->second;
    }
    // Names must be unique regardless of case, since every lookup ignores case.
    for (const auto& [n, c] : controls_)
        if (rt::text::equalsNoCase(n, name)) throw ScriptError("control " + name + " exists");
    hosting::Library* lib = nullptr;
    // The first loaded library that knows the class is used.
    for (const auto& candidate : libraries_)
        if (candidate->findClass(cls)) { lib = candidate.get(); break; }
    if (!lib) throw rt::Error(429, "Can't create object: class '" + cls + "' is not in a loaded control library");
    // The site connects the control to this runner's sink for events, notices and input errors, to
    // the printing UI and to the current settings store.
    hosting::HostSite site;
    site.events = sink_.get();
    site.notify = sink_.get();
    site.inputErrors = sink_.get();
    site.ui = ui_.get();
    // A pointer to the current store; settings-folder keeps replaced stores alive because of it.
    site.settings = &store();
    site.ambient.displayName = name;
    site.ambient.regional = regional_;
    hosting::ControlPtr c = lib->create(cls, site);
    // Listed before its properties are set, so events raised while reading them can find its class
    // through classOf.
    controls_.emplace_back(name, c);
    // A saved bag restores properties; otherwise initProperties runs.
    if (bag) c->readProperties(*bag);
    else c->initProperties();
}

void Runner::cmdRelease(const Line& l) {
    // control throws for an unknown name, so the search below always finds the entry.
    hosting::IControl* c = &control(word(l, 1));
    auto it = std::find_if(controls_.begin(), controls_.end(), [&](const auto& e) { return e.second.get() == c; });
    hosting::ControlPtr keep = std::move(it->second);
    controls_.erase(it);
    keep.reset();   // Terminate runs here, with the control out of the list
}

void Runner::cmdAssign(const Line& l, MemberKind kind) {
    // let|set CTL PROP [INDEX...] = VALUE
    std::size_t eq = 3;
    while (eq < l.tokens.size() && l.tokens[eq].kind != Token::Assign) ++eq;
    // Exactly one token must follow '='; e.g. 'let c Text 2 = x' has tokens let,c,Text,2,=,x, so
    // eq is 4, the size 6, and the arguments become 2 then x.
    if (eq + 2 != l.tokens.size()) throw ScriptError("let|set CONTROL PROPERTY [INDEX...] = VALUE");
    std::vector<rt::Variant> args;
    for (std::size_t i = 3; i < eq; ++i) args.push_back(value(l.tokens[i]));
    // The assigned value goes last, after the index arguments.
    args.push_back(value(l.tokens[eq + 1]));
    control(word(l, 1)).invoke(word(l, 2), kind, args);
}

void Runner::cmdGet(const Line& l) {
    std::vector<rt::Variant> args;
    for (std::size_t i = 3; i < l.tokens.size(); ++i) args.push_back(value(l.tokens[i]));
    std::string index;
    // Indexes print in parentheses, e.g. arguments 1 and 2 give '(1, 2)'; with none nothing is
    // added.
    for (const auto& a : args) index += (index.empty() ? "(" : ", ") + formatLiteral(a);
    if (!index.empty()) index += ")";
    const rt::Variant v = control(word(l, 1)).invoke(word(l, 2), MemberKind::PropertyGet, args);
    out_ << word(l, 1) << "." << word(l, 2) << index << " = " << formatLiteral(v) << "\n";
}

void Runner::cmdCall(const Line& l) {
    hosting::IControl& c = control(word(l, 1));
    const std::string method = word(l, 2);
    std::vector<rt::Variant> args;
    for (std::size_t i = 3; i < l.tokens.size(); ++i) args.push_back(value(l.tokens[i]));
    // The invocation may write by-reference results back into args.
    const rt::Variant result = c.invoke(method, MemberKind::Method, args);
    const hosting::MemberInfo* m = c.controlClass().findMember(method, MemberKind::Method);
    // The result prints only for a method the class declares with a non-void result.
    if (m && m->result != hosting::ParamType::Void)
        out_ << word(l, 1) << "." << m->name << " -> " << formatLiteral(result) << "\n";
    // Each by-reference parameter is then printed with the value the call left in args.
    if (m)
        for (std::size_t i = 0; i < m->params.size() && i < args.size(); ++i)
            if (m->params[i].byRef) out_ << "  ByRef " << m->params[i].name << " = " << formatLiteral(args[i]) << "\n";
}

void Runner::cmdSave(const Line& l) {
    hosting::PropertyBag bag;
    control(word(l, 1)).writeProperties(bag);
    const std::string name = word(l, 2);
    out_ << "bag " << name << ":\n";
    const std::string text = bag.toText();
    // Prints the bag's text, each newline-ended line indented by two spaces.
    std::size_t start = 0;
    while (start < text.size()) {
        const auto nl = text.find('\n', start);
        out_ << "  " << text.substr(start, nl - start) << "\n";
        start = nl + 1;
    }
    // Replaces any bag of the same name; 'create ... from' and 'show bag' read it.
    bags_[name] = std::move(bag);
}

namespace {

grid::FlexGrid& asGrid(tk::Control& c) {
    // Grid commands need a FlexGrid child; anything else is a script error naming it.
    auto* g = dynamic_cast<grid::FlexGrid*>(&c);
    if (!g) throw ScriptError(c.name() + " is no grid");
    return *g;
}

// Middle of a cell, in the grid's coordinates.
std::pair<int, int> cellPoint(grid::FlexGrid& g, int row, int col) {
    // E.g. a column at 1000 with width 1000 and a row at 300 with height 240 give the point
    // 1500,420.
    return {g.colPos(col) + g.colWidth(col) / 2, g.rowPos(row) + g.rowHeight(row) / 2};
}

} // namespace

void Runner::cmdMouse(const Line& l, bool dbl) {
    // click|dblclick CTL CHILD [ROW COL] [right|middle] [shift|ctrl|alt ...]
    tk::Control& c = child(l, 1);
    std::size_t i = 3;
    int row = -1, col = -1, button = tk::button::Left, shift = 0;
    // Row and column are present only when token 3 is a literal; then both must be numbers.
    if (i < l.tokens.size() && l.tokens[i].kind == Token::Literal) {
        row = number(l, i);
        col = number(l, i + 1);
        i += 2;
    }
    // The remaining words choose the button or add modifier bits; any other word is a script
    // error.
    for (; i < l.tokens.size(); ++i) {
        const std::string w = word(l, i);
        if (w == "right") button = tk::button::Right;
        else if (w == "middle") button = tk::button::Middle;
        else if (shiftWord(w) >= 0) shift |= shiftWord(w);
        else throw ScriptError("unknown word " + w);
    }
    using tk::Input;
    using tk::InputKind;
    if (row >= 0) {
        // A cell target requires a grid child; the click lands in the cell's middle.
        const auto [x, y] = cellPoint(asGrid(c), row, col);
        if (!dbl) {
            send(l, 1, Input::click(c, x, y, button, shift));
            return;
        }
        // As the platform reports a double click: press, release, second press, release.
        for (InputKind k : {InputKind::MouseDown, InputKind::MouseUp, InputKind::DblClick, InputKind::MouseUp})
            if (!send(l, 1, Input::mouse(k, c, x, y, tk::button::Left, shift))) return;
        return;
    }
    // Double clicks are only simulated on grid cells.
    if (dbl) throw ScriptError("dblclick needs a grid cell");
    // Without a cell only buttons, check boxes, text boxes and menu items can be clicked, at 0,0.
    if (!dynamic_cast<tk::CommandButton*>(&c) && !dynamic_cast<tk::CheckBox*>(&c) &&
        !dynamic_cast<tk::TextBox*>(&c) && !dynamic_cast<tk::MenuItem*>(&c))
        throw ScriptError("cannot click a " + c.kind());
    send(l, 1, Input::click(c, 0, 0, button, shift));
}

void Runner::cmdDrag(const Line& l) {
    tk::Control& c = child(l, 1);
    grid::FlexGrid& g = asGrid(c);
    const auto [x1, y1] = cellPoint(g, number(l, 3), number(l, 4));
    const auto [x2, y2] = cellPoint(g, number(l, 5), number(l, 6));
    using tk::InputKind;
    // Down at the first cell, move to the second, up there; each step is sent only if the one
    // before did not fail.
    if (send(l, 1, tk::Input::mouse(InputKind::MouseDown, c, x1, y1)) &&
        send(l, 1, tk::Input::mouse(InputKind::MouseMove, c, x2, y2)))
        send(l, 1, tk::Input::mouse(InputKind::MouseUp, c, x2, y2));
}

void Runner::cmdKey(const Line& l) {
    // key CTL CHILD KEY [shift|ctrl|alt ...]
    tk::Control& c = child(l, 1);
    const Token& k = token(l, 3);
    int code = -1;
    // A numeric literal is taken as the key code.
    if (k.kind == Token::Literal && k.value.isNumberKind()) code = number(l, 3);
    // A matching key name sets the code, compared without regard to case.
    for (const auto& kn : kKeys)
        if (rt::text::equalsNoCase(k.text, kn.name)) code = kn.code;
    // F1 to F12 give the number after F plus 111, so 'F5' gives 116; 'F13' or 'Fx' stay unknown.
    if (code < 0 && k.text.size() >= 2 && (k.text[0] == 'F' || k.text[0] == 'f')) {
        const int n = std::atoi(k.text.c_str() + 1);
        if (n >= 1 && n <= 12) code = 111 + n;
    }
    if (code < 0) throw ScriptError("unknown key " + k.text);
    int shift = 0;
    // Everything after the key must be a modifier word.
    for (std::size_t i = 4; i < l.tokens.size(); ++i) {
        const int s = shiftWord(word(l, i));
        if (s < 0) throw ScriptError("unknown word " + word(l, i));
        shift |= s;
    }
    // Tab moves the focus whatever the child; other keys need a field or a grid.
    if (code != tk::key::Tab && !dynamic_cast<tk::EditControl*>(&c) && !dynamic_cast<grid::FlexGrid*>(&c))
        throw ScriptError("cannot press keys on a " + c.kind());
    send(l, 1, tk::Input::key(c, code, shift));
}

void Runner::cmdType(const Line& l) {
    tk::Control& c = child(l, 1);
    // Typing goes to edit fields and grids only; the whole text is sent as one input.
    if (!dynamic_cast<tk::EditControl*>(&c) && !dynamic_cast<grid::FlexGrid*>(&c))
        throw ScriptError("cannot type into a " + c.kind());
    send(l, 1, tk::Input::type(c, word(l, 3)));
}

void Runner::cmdPick(const Line& l) {
    // The choose input carries the list index from token 3.
    auto* combo = dynamic_cast<tk::ComboBox*>(&child(l, 1));
    if (!combo) throw ScriptError("pick needs a combo box");
    send(l, 1, tk::Input::of(tk::InputKind::Choose, combo, number(l, 3)));
}

void Runner::cmdFocus(const Line& l) {
    const std::string cmd = word(l, 0);
    // One handler serves focus, tab and leave, told apart by the command word.
    if (cmd == "focus") {
        tk::Control& c = child(l, 1);
        // A click into a control that cannot take the focus does nothing.
        if (control(word(l, 1)).input(tk::Input::of(tk::InputKind::Focus, &c)) == hosting::InputResult::Ignored)
            out_ << c.name() << " takes no focus\n";
        return;
    }
    // tab and leave go to the user control itself, so it must have a surface.
    if (!control(word(l, 1)).userControl()) throw ScriptError("the control has no surface");
    if (cmd == "leave") {
        send(l, 1, tk::Input::of(tk::InputKind::Leave));
    } else {
        tk::Input in = tk::Input::of(tk::InputKind::Tab);
        // 'tab CTL back' sends Tab with the Shift bit set.
        if (l.tokens.size() > 2 && word(l, 2) == "back") in.shift = tk::shift::Shift;
        send(l, 1, in);
    }
}

void Runner::cmdSettingsFolder(const Line& l) {
    // settings-folder PATH: the settings store of the controls created from
    // now on (and of setting / show settings); controls made before keep theirs.
    if (store_) retiredStores_.push_back(std::move(store_));
    // The previous store was moved to retiredStores_ instead of being destroyed, because the sites
    // of earlier controls still point at it.
    store_ = std::make_unique<settings::Store>(path(word(l, 1)));
}

void Runner::cmdAnswer(const Line& l) {
    // Names map to answers 1 to 7 in this order, and a numeric literal is taken as given; each
    // argument queues one answer.
    static const char* names[] = {"OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    for (std::size_t i = 1; i < l.tokens.size(); ++i) {
        int a = 0;
        if (l.tokens[i].kind == Token::Literal) a = number(l, i);
        for (int n = 0; n < 7; ++n)
            if (rt::text::equalsNoCase(l.tokens[i].text, names[n])) a = n + 1;
        // A word matching no name, or the number 0, is a script error.
        if (a == 0) throw ScriptError("unknown answer " + l.tokens[i].text);
        ui_->queueAnswer(a);
    }
}

void Runner::cmdReply(const Line& l) {
    // reply EVENT PARAM = VALUE
    if (l.tokens.size() != 5 || l.tokens[3].kind != Token::Assign) throw ScriptError("reply EVENT PARAMETER = VALUE");
    // Queued until the next event of that name, where the sink applies and removes it.
    replies_.push_back({word(l, 1), word(l, 2), value(l.tokens[4])});
}

void Runner::cmdDatabase(const Line& l, bool create) {
    // open-db|create-db NAME PATH [PASSWORD]
    const std::string name = word(l, 1);
    const std::string file = path(word(l, 2)).string();
    // The password is optional; without one the database opens with default options.
    const std::string password = l.tokens.size() > 3 ? word(l, 3) : std::string();
    std::shared_ptr<engine::Database> db;
    if (create) {
        db = engineInstance().defaultWorkspace().createDatabase(file, password);
    } else {
        engine::OpenOptions o;
        // The password travels in the connect string.
        if (!password.empty()) o.connect = "MS Access;pwd=" + password;
        db = engineInstance().defaultWorkspace().openDatabase(file, o);
    }
    // Overwrites any object of the same name; the stored shared pointer keeps the database object
    // alive.
    objects_[name] = rt::Variant(std::shared_ptr<rt::Object>(db));
}

namespace {
std::shared_ptr<engine::Database> databaseOf(const rt::Variant& v) {
    // Anything that does not convert to a database is a script error.
    auto db = v.objectAs<engine::Database>();
    if (!db) throw ScriptError("not a database");
    return db;
}
} // namespace

void Runner::cmdSql(const Line& l) {
    // Token 1 is normally an @name, token 2 the statement text.
    auto db = databaseOf(value(token(l, 1)));
    db->execute(word(l, 2));
    // Prints the affected row count the engine reports for the statement.
    out_ << db->recordsAffected() << " rows affected\n";
}

void Runner::cmdQuery(const Line& l) {
    auto db = databaseOf(value(token(l, 1)));
    // Read once as a snapshot: a header of field names, one line per row with values as literals
    // joined by ' | ', then the row count.
    auto rs = db->openRecordset(word(l, 2), engine::RecordsetType::Snapshot);
    const int n = rs->fields().count();
    for (int i = 0; i < n; ++i) out_ << (i ? " | " : "") << rs->fields()[i].name();
    out_ << "\n";
    long rows = 0;
    while (!rs->eof()) {
        for (int i = 0; i < n; ++i) out_ << (i ? " | " : "") << formatLiteral(rs->value(i));
        out_ << "\n";
        ++rows;
        rs->moveNext();
    }
    rs->close();
    out_ << "(" << rows << " rows)\n";
}

void Runner::cmdSetting(const Line& l) {
    // setting APP SECTION KEY = VALUE
    if (l.tokens.size() != 6 || l.tokens[4].kind != Token::Assign) throw ScriptError("setting APP SECTION KEY = VALUE");
    // Needs exactly six tokens with '=' fifth; the value is stored as text converted with the
    // current locale settings.
    store().saveSetting(word(l, 1), word(l, 2), word(l, 3), rt::textOf(value(l.tokens[5]), regional_));
}

void Runner::cmdShow(const Line& l) {
    const std::string what = word(l, 1);
    // Each word has its own output; an unknown word lists the choices in the script error.
    if (what == "grid") return showGrid(l);
    if (what == "controls") return showControls(l);
    if (what == "layout") return showLayout(l);
    if (what == "members") return showMembers(l);
    if (what == "bag") {
        auto it = bags_.find(word(l, 2));
        if (it == bags_.end()) throw ScriptError("no bag " + word(l, 2));
        out_ << it->second.toText();
        return;
    }
    if (what == "settings") {
        // Prints all key=value pairs of one app and section.
        for (const auto& [k, v] : store().getAllSettings(word(l, 2), word(l, 3)))
            out_ << k << "=" << formatLiteral(v) << "\n";
        return;
    }
    if (what == "pointer") {
        // Prints the current pointer and every pointer set so far.
        out_ << "pointer " << ui_->mousePointer() << " (history";
        for (int p : ui_->pointerHistory()) out_ << " " << p;
        out_ << ")\n";
        return;
    }
    if (what == "clipboard") {
        out_ << "clipboard " << (ui_->clipboardHasText() ? formatLiteral(ui_->clipboardText()) : "(no text)") << "\n";
        return;
    }
    throw ScriptError("show grid|controls|layout|members|bag|settings|pointer|clipboard");
}

void Runner::showGrid(const Line& l) {
    // show grid CTL GRID [rows A B] [cols A B]
    grid::FlexGrid& g = asGrid(child(l, 2));
    // The whole grid by default; the ranges narrow it, their upper ends capped at the last row or
    // column.
    int r0 = 0, r1 = g.rows() - 1, c0 = 0, c1 = g.cols() - 1;
    // Options come in threes: a word and two numbers.
    for (std::size_t i = 4; i < l.tokens.size(); i += 3) {
        const std::string w = word(l, i);
        if (w == "rows") { r0 = number(l, i + 1); r1 = std::min(r1, number(l, i + 2)); }
        else if (w == "cols") { c0 = number(l, i + 1); c1 = std::min(c1, number(l, i + 2)); }
        else throw ScriptError("show grid CONTROL GRID [rows A B] [cols A B]");
    }
    // One summary line: size, fixed rows and columns, current cell, the selection from the current
    // cell to rowSel,colSel, and the scroll position.
    out_ << "grid " << g.name() << ": " << g.rows() << " rows, " << g.cols() << " cols, fixed " << g.fixedRows()
         << "/" << g.fixedCols() << ", cell " << g.row() << "," << g.col() << ", sel " << g.row() << "," << g.col()
         << "-" << g.rowSel() << "," << g.colSel() << ", top " << g.topRow() << ", left " << g.leftCol() << "\n";
    out_ << "  widths:";
    for (int c = c0; c <= c1; ++c) out_ << " " << c << "=" << g.colWidth(c);
    out_ << "\n  heights:";
    for (int r = r0; r <= r1; ++r) out_ << " " << r << "=" << g.rowHeight(r);
    out_ << "\n";
    for (int r = r0; r <= r1; ++r) {
        std::string line;
        for (int c = c0; c <= c1; ++c) {
            const std::string_view text = g.textView(r, c);
            std::string marks;
            if (g.fontBoldAt(r, c)) marks += ",b";
            if (g.foreColorAt(r, c) != g.foreColor()) marks += ",fc=" + colour(g.foreColorAt(r, c));
            // Cells with no text and no mark are left out; bold and a fore colour other than the
            // grid's add marks in braces.
            if (text.empty() && marks.empty()) continue;
            line += " " + std::to_string(c) + "=" + formatLiteral(std::string(text));
            if (!marks.empty()) line += "{" + marks.substr(1) + "}";
        }
        // Rows with nothing to show and no row data are left out.
        if (line.empty() && g.rowData(r) == 0) continue;
        out_ << "  r" << r;
        if (g.rowData(r) != 0) out_ << " data=" << g.rowData(r);
        out_ << ":" << line << "\n";
    }
}

void Runner::showControls(const Line& l) {
    tk::UserControl* uc = control(word(l, 2)).userControl();
    if (!uc) throw ScriptError("the control has no surface");
    // One line per child: name and kind, caption, then whichever of text, lock, list, value,
    // check, size, state and focus apply to it.
    for (tk::Control* c : uc->controls()) {
        out_ << "  " << c->name() << " " << c->kind();
        if (!c->caption().empty()) out_ << " " << formatLiteral(c->caption());
        if (auto* e = dynamic_cast<tk::EditControl*>(c)) {
            out_ << " text=" << formatLiteral(e->text());
            if (e->locked()) out_ << " locked";
        }
        if (auto* cb = dynamic_cast<tk::ComboBox*>(c))
            out_ << " list=" << cb->listCount() << " index=" << cb->listIndex();
        if (auto* chk = dynamic_cast<tk::CheckBox*>(c)) out_ << " value=" << chk->value();
        if (auto* m = dynamic_cast<tk::MenuItem*>(c); m && m->checked()) out_ << " checked";
        if (auto* g = dynamic_cast<grid::FlexGrid*>(c)) out_ << " " << g->rows() << "x" << g->cols();
        if (!c->enabled()) out_ << " disabled";
        if (!c->visible()) out_ << " hidden";
        if (uc->focus().focused() == c) out_ << " focus";
        out_ << "\n";
    }
}

void Runner::showLayout(const Line& l) {
    tk::UserControl* uc = control(word(l, 2)).userControl();
    if (!uc) throw ScriptError("the control has no surface");
    out_ << "  " << uc->name() << " " << uc->width() << "x" << uc->height() << " back=" << colour(uc->backColor())
         << "\n";
    for (tk::Control* c : uc->controls()) {
        // Menu items are left out of the layout.
        if (dynamic_cast<tk::MenuItem*>(c)) continue;
        out_ << "  " << c->name() << " " << c->left() << "," << c->top() << " " << c->width() << "x" << c->height()
             << " tab=" << c->tabIndex() << " back=" << colour(c->backColor()) << " fore=" << colour(c->foreColor())
             << "\n";
    }
}

void Runner::showMembers(const Line& l) {
    const hosting::ControlClass& cls = control(word(l, 2)).controlClass();
    // Prints the class and its default interface with their ids, each member with dispatch id,
    // kind, parameters and result type, then the event interface and its events.
    out_ << "class " << cls.name() << " {" << cls.id() << "} " << cls.defaultInterface().name << " {"
         << cls.defaultInterface().id << "}\n";
    for (const auto& m : cls.members()) {
        out_ << "  " << m.dispId << " " << hosting::kindName(m.kind) << " " << m.name << "(";
        for (std::size_t i = 0; i < m.params.size(); ++i)
            out_ << (i ? ", " : "") << (m.params[i].byRef ? "ByRef " : "") << m.params[i].name << " As "
                 << hosting::typeName(m.params[i].type);
        out_ << ")";
        if (m.result != hosting::ParamType::Void) out_ << " As " << hosting::typeName(m.result);
        out_ << "\n";
    }
    out_ << "events " << cls.eventInterface().name << " {" << cls.eventInterface().id << "}\n";
    for (const auto& e : cls.events()) {
        out_ << "  " << e.name << "(";
        for (std::size_t i = 0; i < e.params.size(); ++i)
            out_ << (i ? ", " : "") << (e.params[i].byRef ? "ByRef " : "") << e.params[i].name << " As "
                 << hosting::typeName(e.params[i].type);
        out_ << ")\n";
    }
}

} // namespace scenario
