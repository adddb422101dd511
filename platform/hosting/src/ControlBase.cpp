/*
 * Runs every call from the host to a control inside guarded, which the tests expect to turn any
 * escaping exception into an rt::Error. Member calls go to the class description, and input goes
 * to the user control. Lifecycle, persistence, resize and paint go to on... hooks that a derived
 * control overrides. Calls from the control back to its host use the site's pointers: UI and
 * settings throw an object-not-set error when absent, while notices and events are dropped.
 */
#include "hosting/ControlBase.h"

#include "hosting/Boundary.h"
#include "hosting/PropertyBag.h"
#include "runtime/Error.h"
#include "toolkit/UserControl.h"

namespace hosting {

namespace {
rt::Error notSet() { return rt::objectNotSetError(); }
} // namespace

ControlBase::ControlBase(const CreateContext& ctx) : cls_(ctx.cls), library_(ctx.library), site_(ctx.site) {}

ControlBase::~ControlBase() = default;

const std::string& ControlBase::displayName() const {
    // An empty ambient name falls back to the class name, so a site built without a name still
    // labels notices and events, for example with "Probe".
    return site_.ambient.displayName.empty() ? cls_.name() : site_.ambient.displayName;
}

rt::Variant ControlBase::invoke(std::string_view name, MemberKind kind, std::vector<rt::Variant>& args) {
    return guarded([&] { return cls_.invoke(*this, name, kind, args, site_.ambient.regional); });
}

InputResult ControlBase::input(const tk::Input& in) noexcept {
    std::string child;
    try {
        return guarded([&] {
            tk::UserControl* uc = userControl();
            if (!uc) throw rt::Error(438, "Object doesn't support this property or method");
            // The name is read only from a target that is one of the children.
            for (const tk::Control* c : uc->controls())
                if (c == in.target) child = c->name();
            return uc->input(in) ? InputResult::Taken : InputResult::Ignored;
        });
    } catch (const rt::Error& e) {
        reportInputError(child, e);
    } catch (...) {
        // Only a failure to build the error itself gets here.
        try {
            reportInputError(child, rt::Error(rt::err::OutOfMemory, "Out of memory"));
        } catch (...) {
            // no memory to tell anybody
        }
    }
    // Both catch paths end here, so an input that threw is never counted as taken or ignored.
    return InputResult::Failed;
}

void ControlBase::reportInputError(std::string_view child, const rt::Error& e) noexcept {
    if (!site_.inputErrors) return;
    try {
        site_.inputErrors->inputError(displayName(), child, e);
    } catch (...) {
        // the host's own fault; see IInputErrorSink
    }
}

void ControlBase::initialize() {
    guarded([&] { onInitialize(); });
}

void ControlBase::initProperties() {
    guarded([&] { onInitProperties(); });
}

void ControlBase::readProperties(const PropertyBag& bag) {
    guarded([&] { onReadProperties(bag); });
}

void ControlBase::writeProperties(PropertyBag& bag) {
    guarded([&] { onWriteProperties(bag); });
}

void ControlBase::resize(int width, int height) {
    guarded([&] {
        // The size is stored before onResize, so the hook reads the new width() and height().
        width_ = width;
        height_ = height;
        onResize();
    });
}

void ControlBase::paint() {
    guarded([&] { onPaint(); });
}

void ControlBase::terminate() {
    if (terminated_) return;
    // The flag is set before the hook, so neither a throwing onTerminate nor a later call from the
    // release deleter runs it a second time.
    terminated_ = true;
    guarded([&] { onTerminate(); });
}

tk::UiServices& ControlBase::ui() const {
    if (!site_.ui) throw notSet();
    return *site_.ui;
}

settings::Store& ControlBase::settings() const {
    if (!site_.settings) throw notSet();
    return *site_.settings;
}

void ControlBase::propertyChanged(std::string_view property) {
    if (site_.notify) site_.notify->propertyChanged(displayName(), property);
}

void ControlBase::raiseEvent(std::string_view name, std::vector<rt::Variant>& args) {
    const EventInfo* e = cls_.findEvent(name);
    // A wrong event name or argument count is refused even when no sink is listening.
    if (!e || e->params.size() != args.size()) throw rt::invalidCallError();
    if (!site_.events) return;
    // By-value arguments go out as copies, so that only by-reference ones
    // can come back changed.
    std::vector<rt::Variant> sent = args;
    try {
        site_.events->event(displayName(), e->name, sent);
    } catch (...) {
        return;   // the host's own fault; see IEventSink
    }
    // Reached only when the sink returned normally; a throwing sink leaves every argument as it
    // was.
    for (std::size_t i = 0; i < args.size(); ++i)
        if (e->params[i].byRef) args[i] = std::move(sent[i]);
}

} // namespace hosting
