// The script reader: what a line turns into; lines that type text take the rest of the
// line as it stands, "#" and blanks included, with "\n" for a line break; other lines keep
// their comments; malformed lines are refused with their number before a run starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script.h"

namespace {

// Each test hands a script to parseScript as a string and looks at the events or the error that
// come back; no engine runs. The first follows a whole script into its events, the second compares
// typed text character by character, and the third goes through a table of accepted and refused
// lines. Refused rows check how the message starts, line number included.
TEST(PlatformScript, LinesBecomeEventsInOrder) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::parseScript("# comment\n"
                                    "500 touch began 160 -40.5 # trailing comment\n"
                                    "\n"
                                    "500 tilt 0.3 -0.9 1e-2\n"
                                    "900 key back\n"
                                    "2500 shot out/x.png\n"
                                    "+2600.5 quit\n",
                                    events, error))
      << error;
  // Seven lines give five events: the comment and the blank line give none. Two events at 500 ms
  // are fine, since time may stand still but not go back.
  ASSERT_EQ(events.size(), 5u);
  const platform::ScriptEvent& touch = events[0];
  EXPECT_EQ(touch.kind, "touch");
  EXPECT_EQ(touch.arg, "began");
  EXPECT_EQ(touch.timeMs, 500);
  EXPECT_EQ(touch.x, 160);
  EXPECT_EQ(touch.y, -40.5);
  // Comment and blank lines count too, so the number matches what an editor shows.
  EXPECT_EQ(touch.line, 2);
  EXPECT_EQ(events[1].kind, "tilt");
  EXPECT_EQ(events[1].z, 0.01);
  EXPECT_EQ(events[2].arg, "back");
  EXPECT_EQ(events[3].arg, "out/x.png");
  EXPECT_EQ(events[4].kind, "quit");
  // A leading plus sign and a fraction are both accepted in a time.
  EXPECT_EQ(events[4].timeMs, 2600.5);
}

TEST(PlatformScript, TextLinesTakeTheRestOfTheLine) {
  struct Row {
    const char* line;
    const char* typed;
  };
  // C++ halves the backslashes first: the row written a\\\\nb reaches the parser as a\\nb and
  // becomes a, one backslash, n, b, with no line break. One blank after "text" separates it from
  // what is typed; a second blank and those at the end belong to the text.
  const Row rows[] = {
      {"100 text hello", "hello"},
      {"100 text Tweet #Pellimar now", "Tweet #Pellimar now"},  // no comment inside a text
      {"100 text  two blanks, one kept ", " two blanks, one kept "},
      {"100 text first\\nsecond", "first\nsecond"},
      {"100 text a\\\\nb", "a\\nb"},       // "\\" is one backslash
      {"100 text C:\\temp", "C:\\temp"},  // any other backslash stays
      {"  100\ttext \xC3\xA9t\xC3\xA9\r", "\xC3\xA9t\xC3\xA9"},  // a CRLF file
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.line);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    // These scripts have no final line break, so the last line must be read without one.
    ASSERT_TRUE(platform::parseScript(r.line, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "text");
    EXPECT_EQ(events[0].timeMs, 100);
    EXPECT_EQ(events[0].arg, r.typed);
  }
}

TEST(PlatformScript, CommentsAndMalformedLines) {
  struct Row {
    const char* script;
    bool ok;
    size_t events;
    const char* error;  // the start of the message
  };
  // Numbers must be plain, finite and used up to their last character: 0x10, 500junk and 1e400,
  // which is too large for a double, are all refused. Ranges come on top: 1e12 is a number but
  // lies beyond 86400000 ms, which is 24 hours, and 1e6 lies beyond the coordinate limit of 10000.
  // Event names must match whole, so "texts" is unknown and not a text line.
  const Row rows[] = {
      {"# 100 text not typed", true, 0, ""},
      {"100 touch began 1 2 # text here is a comment", true, 1, ""},
      {"100 texts x", false, 0, "line 1: unknown event"},
      {"100 text", false, 0, "line 1: expected: T text TEXT"},
      {"100 text ", false, 0, "line 1: expected: T text TEXT"},
      {"soon text hi", false, 0, "line 1: bad time (milliseconds, 0 to 86400000)"},
      {"nan text hi", false, 0, "line 1: bad time"},
      {"200 text a\n100 text b", false, 0, "line 2: time goes backwards"},
      {"500 touch began 1 1\n400 touch ended 1 1\n", false, 0, "line 2: time goes backwards"},
      {"abc quit\n", false, 0, "line 1: bad time"},
      {"-1 quit\n", false, 0, "line 1: bad time"},
      {"nan quit\n", false, 0, "line 1: bad time"},
      {"inf quit\n", false, 0, "line 1: bad time"},
      {"1e400 quit\n", false, 0, "line 1: bad time"},
      {"500junk quit\n", false, 0, "line 1: bad time"},
      {"0x10 quit\n", false, 0, "line 1: bad time"},
      {"1e12 quit\n", false, 0, "line 1: bad time (milliseconds, 0 to 86400000)"},
      {"100 touch began nan 40\n", false, 0, "line 1: bad coordinates"},
      {"100 touch began 160 inf\n", false, 0, "line 1: bad coordinates"},
      {"100 touch moved 1e400 40\n", false, 0, "line 1: bad coordinates"},
      {"100 touch moved 160junk 40\n", false, 0, "line 1: bad coordinates"},
      {"100 touch moved 1e6 40\n", false, 0, "line 1: bad coordinates (each -10000 to 10000)"},
      {"100 tilt nan -1 0\n", false, 0, "line 1: expected: T tilt X Y Z"},
      {"100 tilt 0 -inf 0\n", false, 0, "line 1: expected: T tilt X Y Z"},
      {"100 tilt 0 -1 0.5x\n", false, 0, "line 1: expected: T tilt X Y Z"},
      {"100 tilt 1e300 -1 0\n", false, 0, "line 1: expected: T tilt X Y Z (each -100 to 100)"},
      {"100 touch pressed 1 1\n", false, 0, "line 1: unknown touch phase"},
      {"100 touch began 1\n", false, 0, "line 1: expected: T touch PHASE X Y"},
      {"100 key home\n", false, 0, "line 1: expected: T key back"},
      {"100 shot\n", false, 0, "line 1: expected: T shot FILE.png"},
      {"100 quit now\n", false, 0, "line 1: expected: T quit"},
      {"100\n", false, 0, "line 1: missing event"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_EQ(platform::parseScript(r.script, events, error), r.ok);
    if (r.ok) {
      // The count is compared for accepted scripts only; what a refused one leaves in events is
      // not looked at.
      EXPECT_EQ(events.size(), r.events);
    }
    // Only the start is compared, so a row may leave out the range that ends a message.
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
  }
}

}  // namespace
