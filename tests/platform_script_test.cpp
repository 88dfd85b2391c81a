// Script lines that type text: the rest of the line is taken as it stands, "#" and
// blanks included, with "\n" for a line break; other lines keep their comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/script.h"

namespace {

TEST(PlatformScript, TextLinesTakeTheRestOfTheLine) {
  struct Row {
    const char* line;
    const char* typed;
  };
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
    ASSERT_TRUE(platform::parseScript(r.line, events, error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, "text");
    EXPECT_EQ(events[0].timeMs, 100);
    EXPECT_EQ(events[0].arg, r.typed);
  }
}

TEST(PlatformScript, CommentsAndMalformedTextLines) {
  struct Row {
    const char* script;
    bool ok;
    size_t events;
    const char* error;  // the start of the message
  };
  const Row rows[] = {
      {"# 100 text not typed", true, 0, ""},
      {"100 touch began 1 2 # text here is a comment", true, 1, ""},
      {"100 texts x", false, 0, "line 1: unknown event"},
      {"100 text", false, 0, "line 1: expected: T text TEXT"},
      {"100 text ", false, 0, "line 1: expected: T text TEXT"},
      {"soon text hi", false, 0, "line 1: bad time"},
      {"200 text a\n100 text b", false, 0, "line 2: time goes backwards"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.script);
    std::vector<platform::ScriptEvent> events;
    std::string error;
    EXPECT_EQ(platform::parseScript(r.script, events, error), r.ok);
    if (r.ok) {
      EXPECT_EQ(events.size(), r.events);
    }
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
  }
}

}  // namespace
