// User input through the guarded entry IControl::input, on the test control
// loaded from its shared object: errors of event handlers reach the host
// site with number and description, nothing escapes, and the control goes
// on working.
#include <gtest/gtest.h>

#include <stdexcept>

#include "TestHost.h"
#include "hosting/LibraryLoader.h"
#include "toolkit/CommandButton.h"
#include "toolkit/TextBox.h"
#include "toolkit/UserControl.h"

using namespace hosting;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Loaded through the shared object, so input crosses the library boundary as it would for a
    // host.
    std::shared_ptr<Library> lib = LibraryLoader::load(PG_TESTCONTROL_PATH);
    TestHost host;
    ControlPtr ctl = lib->create("Probe", host.site("P"));
    // These references point into the surface owned by ctl; ctl is declared earlier, so they bind
    // to a live control.
    tk::UserControl& surface = *ctl->userControl();
    tk::Control& button = surface.control("cmdGo");

    InputResult clickGo() { return ctl->input(tk::Input::click(button)); }
};

} // namespace

TEST_F(InputTest, HandlerErrorsReachTheSiteAndTheControlStaysUsable) {
    struct Case {
        std::int32_t clickError;
        InputResult result;
        std::string logged;
    };
    // Each row sets ClickError, clicks cmdGo and expects one log line. A value of 0 raises
    // Clicked, -1 makes the handler throw std::logic_error (arriving as 51), and any other value
    // is thrown as that error number with "Click failed".
    const Case cases[] = {
        {0, InputResult::Taken, "P.Clicked()"},
        {3021, InputResult::Failed, "error P.cmdGo 3021: Click failed"},
        {380, InputResult::Failed, "error P.cmdGo 380: Click failed"},
        {-1, InputResult::Failed, "error P.cmdGo 51: Internal error (click handler crashed)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clickError);
        letProperty(*ctl, "ClickError", c.clickError);
        host.log.clear();
        EXPECT_EQ(clickGo(), c.result);
        EXPECT_EQ(host.log, std::vector<std::string>{c.logged});
        // The focus moved to the button before the handler failed, and stays.
        EXPECT_TRUE(button.hasFocus());

        // Usable afterwards: members and input work as before.
        letProperty(*ctl, "ClickError", std::int32_t(0));
        host.log.clear();
        EXPECT_EQ(clickGo(), InputResult::Taken);
        EXPECT_EQ(host.log, std::vector<std::string>{"P.Clicked()"});
        // Typing reaches the text box through the same entry, so a failed click leaves the other
        // children working too.
        ASSERT_EQ(ctl->input(tk::Input::type(surface.control("txtInput"), "ok")), InputResult::Taken);
        EXPECT_EQ(surface.get<tk::TextBox>("txtInput").text().substr(0, 2), "ok");
    }
}

TEST_F(InputTest, WhatIsIgnoredAndWhatFails) {
    ControlPtr other = lib->create("Probe", host.site("Q"));
    tk::Control& foreign = other->userControl()->control("cmdGo");
    letProperty(*ctl, "Active", false);   // disables cmdGo
    host.log.clear();

    // Ignored means the surface took no action and nothing is logged: a disabled button, a label
    // and a Leave with no focus.
    EXPECT_EQ(clickGo(), InputResult::Ignored);                                          // disabled
    EXPECT_EQ(ctl->input(tk::Input::click(surface.control("lblCaption"))), InputResult::Ignored);   // a label takes no click
    EXPECT_EQ(ctl->input(tk::Input::of(tk::InputKind::Leave)), InputResult::Ignored);    // no focus to leave
    EXPECT_TRUE(host.log.empty());

    // A target outside this surface, or no target, makes the surface fail. The child name stays
    // empty, hence "P." in the report.
    EXPECT_EQ(ctl->input(tk::Input::click(foreign)), InputResult::Failed);   // a child of another control
    EXPECT_EQ(ctl->input(tk::Input::of(tk::InputKind::Click)), InputResult::Failed);   // no target
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[0].rfind("error P. 730: Control not found", 0), 0u) << host.log[0];
    EXPECT_EQ(host.log[1].rfind("error P. 730: Control not found", 0), 0u) << host.log[1];
    EXPECT_FALSE(foreign.hasFocus());
}

TEST_F(InputTest, FocusAndTabGoThroughTheEntryToo) {
    tk::Control& text = surface.control("txtInput");
    // A Tab with no focus goes to the lowest tab index, txtInput at 0; a Tab from it moves to
    // cmdGo at 1.
    EXPECT_EQ(ctl->input(tk::Input::of(tk::InputKind::Tab)), InputResult::Taken);
    EXPECT_TRUE(text.hasFocus());   // tab index 0
    EXPECT_EQ(ctl->input(tk::Input::key(text, tk::key::Tab)), InputResult::Taken);
    EXPECT_TRUE(button.hasFocus());
    EXPECT_EQ(ctl->input(tk::Input::of(tk::InputKind::Focus, &text)), InputResult::Taken);
    EXPECT_TRUE(text.hasFocus());
    EXPECT_EQ(ctl->input(tk::Input::of(tk::InputKind::Leave)), InputResult::Taken);
    // Leave clears the focus altogether.
    EXPECT_FALSE(surface.focus().active());
}

TEST(InputSite, WithoutASinkOrWithAFailingOneNothingEscapes) {
    struct ThrowingSink : IInputErrorSink {
        int calls = 0;
        void inputError(std::string_view, std::string_view, const rt::Error&) override {
            ++calls;
            throw std::runtime_error("the host's own fault");
        }
    };
    auto lib = LibraryLoader::load(PG_TESTCONTROL_PATH);
    tk::HeadlessUi ui;
    ThrowingSink throwing;
    // The first site has no sink, so reportInputError returns early. The second site's sink
    // throws, and the throw is swallowed. Both give Failed.
    for (IInputErrorSink* sink : {static_cast<IInputErrorSink*>(nullptr), static_cast<IInputErrorSink*>(&throwing)}) {
        HostSite site;
        site.ui = &ui;
        site.inputErrors = sink;
        ControlPtr ctl = lib->create("Probe", site);
        letProperty(*ctl, "ClickError", std::int32_t(-1));
        EXPECT_EQ(ctl->input(tk::Input::click(ctl->userControl()->control("cmdGo"))), InputResult::Failed);
    }
    // The sink is called once, because only the second site has it.
    EXPECT_EQ(throwing.calls, 1);
}
