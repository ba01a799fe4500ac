// Scripted pointer input: the text and JSON forms, errors that name the line, and playback on
// the simulated clock into the event system.
#include "UiFixture.h"

#include <fstream>

namespace uitest {
namespace {

using A = PointerScriptEvent::Action;

TEST(PointerScriptParse, TextFormWithCommentsDefaultsAndPointerIds) {
    const auto r = PointerScript::Parse("# a drag on the creature\n"
                                        "0.5 press 540 400\n"
                                        "\n"
                                        "0.6\tdrag 540.5 300   # pulled back\r\n"
                                        "0.9 release 540 300 2\n"
                                        "1.0 down 1 2\n1.0 move 3 4\n1.2 up 3 4\n");
    ASSERT_TRUE(r) << r.error;
    const auto& e = r.script.events();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].action, A::Press);
    EXPECT_DOUBLE_EQ(e[0].time, 0.5);
    EXPECT_EQ(e[0].position, Vector2(540, 400));
    EXPECT_EQ(e[0].pointerId, 0);
    EXPECT_EQ(e[0].line, 2);
    EXPECT_EQ(e[1].action, A::Drag);
    EXPECT_EQ(e[1].position, Vector2(540.5f, 300));
    EXPECT_EQ(e[1].line, 4);
    EXPECT_EQ(e[2].action, A::Release);
    EXPECT_EQ(e[2].pointerId, 2);
    // The words down, move and up are second spellings of press, drag and release, so they must
    // come back as the same three actions.
    EXPECT_EQ(e[3].action, A::Press);
    EXPECT_EQ(e[4].action, A::Drag);
    EXPECT_EQ(e[5].action, A::Release);
    EXPECT_DOUBLE_EQ(r.script.duration(), 1.2);
    // An empty script is valid and parses without an error.
    EXPECT_TRUE(PointerScript::Parse("").ok);
}

TEST(PointerScriptParse, JsonForms) {
    const auto a = PointerScript::Parse(R"([
        {"time": 0.1, "action": "press", "x": 10, "y": 20},
        {"time": 0.2, "action": "release", "x": 10, "y": 25, "pointer": 1}
    ])");
    ASSERT_TRUE(a) << a.error;
    ASSERT_EQ(a.script.events().size(), 2u);
    EXPECT_EQ(a.script.events()[1].position, Vector2(10, 25));
    EXPECT_EQ(a.script.events()[1].pointerId, 1);
    EXPECT_EQ(a.script.events()[1].line, 3);
    // The array may also sit under "events" in an object, and whole numbers are accepted for time
    // and position.
    const auto b = PointerScript::Parse(R"({"events": [{"time": 0, "action": "drag", "x": 1, "y": 2}]})");
    ASSERT_TRUE(b) << b.error;
    EXPECT_EQ(b.script.events()[0].action, A::Drag);
}

TEST(PointerScriptParse, MalformedScriptsNameTheLine) {
    struct Case {
        const char* text;
        const char* error; // the message must contain this
    };
    const Case cases[] = {
        {"0.1 press 1 2\n0.2 presss 1 2\n", "line 2: unknown action \"presss\""},
        {"0.1 press 1\n", "line 1: expected \"time action x y [pointer]\""},
        {"# c\n\nx press 1 2\n", "line 3: time \"x\" is not a number"},
        {"0.1 press 1 2\n0.2 drag 1 y\n", "line 2: position \"1 y\""},
        {"0.1 press 1 2 1.5\n", "line 1: pointer \"1.5\""},
        {"0.5 press 1 2\n0.4 release 1 2\n", "line 2: time goes backwards (earlier than line 1)"},
        {"-1 press 1 2\n", "line 1: time"},
        {"0.1 press nan 2\n", "line 1: position"},
        {"0.1 press 1 2 3 4\n", "line 1: expected"},
        {"[\n{\"time\": 0, \"action\": \"press\", \"x\": 1, \"y\": 2},\n{\"time\": 1, \"x\": 1, \"y\": 2}\n]",
         "line 3: missing \"action\""},
        {"[\n{\"time\": 0, \"action\": \"press\", \"x\": 1, \"y\": 2},\n\n{\"time\": \"soon\", \"action\": "
         "\"press\", "
         "\"x\": 1, \"y\": 2}]",
         "line 4: \"time\" is not a number"},
        {"[\n{\"time\": 0, \"action\": \"press\",\n \"x\": 1 \"y\": 2}]", "line 3: not valid JSON"},
        {"{\"moves\": []}", "needs an \"events\" array"},
        {"[\n{\"time\": 0, \"action\": \"press\", \"x\": 1e999, \"y\": 2}]", "line 2: not valid JSON"},
        {"[1e999]", "number overflow"},
    };
    for (const Case& c : cases) {
        // The cases share the same two assertions, so the trace is what tells which script failed.
        SCOPED_TRACE(c.text);
        const auto r = PointerScript::Parse(c.text);
        EXPECT_FALSE(r);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

TEST(PointerScriptLoad, FileErrorsNameTheFile) {
    const auto missing = PointerScript::Load("/nonexistent/dir/script.txt");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("/nonexistent/dir/script.txt"), std::string::npos);

    Harness h; // for its temporary folder
    const std::string path = h.dataDir() + "/bad.txt";
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before Load opens it.
    std::ofstream(path) << "0 press 1 2\n0 fly 1 2\n";
    const auto bad = PointerScript::Load(path);
    EXPECT_FALSE(bad);
    // Load puts the path in front of the parser's own message, so both the file and the line can
    // be found from one string.
    EXPECT_NE(bad.error.find(path + ": line 2"), std::string::npos) << bad.error;

    // Only regular files, and none past the cap: a device or a huge file is refused unread.
    const std::string big = h.dataDir() + "/big.txt";
    {
        // This block closes the stream before the loop below loads the file; while it was open,
        // buffered bytes could be missing from the size on disk.
        std::ofstream out(big);
        const std::string line = "0 press 1 2\n";
        // n is the number of bytes written before each pass, and the test is <=, so the file ends
        // strictly above the cap. Each line has 12 bytes: a cap of 24 would give passes at 0, 12
        // and 24, and a file of 36.
        for (std::uintmax_t n = 0; n <= PointerScript::kMaxFileBytes; n += line.size())
            out << line;
    }
    // The device yields bytes without end, so a loader that read first and checked the size later
    // would not return. The data folder covers a path that exists but holds no text.
    for (const auto& [file, why] : {std::pair{std::string("/dev/zero"), "not a regular file"},
                                    std::pair{h.dataDir(), "not a regular file"},
                                    std::pair{big, "larger than"}}) {
        const auto r = PointerScript::Load(file);
        EXPECT_FALSE(r) << file;
        EXPECT_NE(r.error.find(why), std::string::npos) << r.error;
    }
}

using ScriptPlayback = UiFixture;

TEST_F(ScriptPlayback, EventsArriveWhenTheSimulatedClockReachesTheirTime) {
    RectTransform& canvas = Canvas();
    std::vector<Recorder::Entry> log;
    Target(canvas, "Surface", {0, 0}, {1, 1}).gameObject().AddComponent<Recorder>(&log);
    h.Step();
    const auto r = PointerScript::Parse("0.0 press 100 100\n"
                                        "0.5 drag 100 200\n"
                                        "1.0 release 100 200\n");
    ASSERT_TRUE(r) << r.error;
    // Events due at time 0 are delivered inside this call, without a frame step, which is why the
    // next check finds the press already logged.
    ui().PlayScript(r.script);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Surface:down"})) << "time 0 plays at once";
    // The checks stop at about 0.45, 0.55 and 1.05 seconds, clear of the event times 0.5 and 1.0,
    // so frame rounding can't decide the outcome.
    h.StepSeconds(0.45f);
    EXPECT_EQ(log.size(), 1u);
    h.StepSeconds(0.1f);
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Surface:down", "Surface:begin", "Surface:drag"}));
    // Entry 2 is the drag itself, after down and begin. Its delta is the move since the press: y
    // goes from 100 to 200 and x stays.
    EXPECT_EQ(log[2].data.delta, Vector2(0, 100));
    EXPECT_TRUE(ui().scriptPlayer().playing());
    h.StepSeconds(0.5f);
    // One release gives three callbacks in this order. The click still comes after a drag, as
    // press and release hit the same element.
    EXPECT_EQ(Names(log), (std::vector<std::string>{"Surface:down", "Surface:begin", "Surface:drag",
                                                    "Surface:up", "Surface:click", "Surface:end"}));
    EXPECT_FALSE(ui().scriptPlayer().playing());
    EXPECT_FALSE(events().IsPointerDown(0));
}

TEST_F(ScriptPlayback, PositionsAreTheProfilesPixelsWhateverTheWindowsSize) {
    // A phone profile shown in a window of half its size (a desktop display): a script written
    // for the profile still presses what it meant to.
    Screen::SetSize(540, 960);
    RectTransform& canvas = Canvas();
    std::vector<Recorder::Entry> log;
    // The two halves meet at x = 270 in the 540-wide window. The script's 810 is halved to 405 and
    // lands on the right one; left unscaled, it would fall outside the window.
    Target(canvas, "Left", {0, 0}, {0.5f, 1}).gameObject().AddComponent<Recorder>(&log);
    Target(canvas, "Right", {0.5f, 0}, {1, 1}).gameObject().AddComponent<Recorder>(&log);
    h.Step();
    const auto r = PointerScript::Parse("0 press 810 480\n0 release 810 480\n");
    ASSERT_TRUE(r) << r.error;
    ui().PlayScript(r.script);
    h.Step();
    // Reading front() of an empty vector is undefined, so the test has to stop here if nothing was
    // delivered.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(Names(log).front(), "Right:down");
    EXPECT_EQ(log.front().data.position, Vector2(405, 240)) << "delivered in the screen's pixels";
}

TEST(ScriptPlayer, DeliversInOrderEverythingDueAtOnce) {
    Harness h;
    auto& ui = h.world().GetOrAddSystem<UiSystem>();
    const auto r = PointerScript::Parse("1 press 0 0\n1 release 0 0\n2 press 5 5 1\n");
    ASSERT_TRUE(r);
    PointerScriptPlayer player;
    // Script times count from the start time given here, so the events fall due at 11, 11 and 12.
    // Advance takes the absolute clock and returns how many events it delivered.
    player.Start(r.script, 10.0);
    EXPECT_EQ(player.Advance(10.5, ui.eventSystem()), 0);
    // An event due exactly now is included, and both events of the same moment go out in one call,
    // press before release, which leaves pointer 0 up.
    EXPECT_EQ(player.Advance(11.0, ui.eventSystem()), 2);
    EXPECT_FALSE(ui.eventSystem().IsPointerDown(0));
    EXPECT_EQ(player.Advance(20.0, ui.eventSystem()), 1);
    EXPECT_TRUE(ui.eventSystem().IsPointerDown(1));
    // Finished means that no events are left to deliver; pointer 1 is still held down at this
    // point.
    EXPECT_TRUE(player.finished());
}

} // namespace
} // namespace uitest
