// Breaking text into lines of a width, measured here at 10 units per character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text_wrap.h"
#include "platform/utf8.h"

namespace {

std::vector<std::string> wrapped(const std::string& text, double width) {
  auto lines = platform::wrapText(text, width, [](std::string_view s) { return 10.0 * platform::utf8Count(s); });
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(text.substr(l.begin, l.end - l.begin) + (l.lastOfParagraph ? "|" : ""));
  return out;
}

TEST(TextWrap, BreaksAtBlanksLineBreaksAndInsideLongWords) {
  using V = std::vector<std::string>;
  struct Row {
    const char* text;
    double width;
    V expected;  // "|" marks the last line of a paragraph
  };
  const Row rows[] = {
      {"short", 100, {"short|"}},
      {"", 100, {"|"}},
      {"one two three", 80, {"one two ", "three|"}},
      {"one two three", 30, {"one ", "two ", "thr", "ee|"}},  // a word wider than the line is cut
      {"abcdefghij", 40, {"abcd", "efgh", "ij|"}},
      {"a\nb", 100, {"a|", "b|"}},
      {"a\n\nb", 100, {"a|", "|", "b|"}},
      {"a\n", 100, {"a|", "|"}},
      {"ab   cd", 20, {"ab   ", "cd|"}},  // blanks at a break stay behind
      {"\xC3\xA9\xC3\xA9\xC3\xA9", 20, {"\xC3\xA9\xC3\xA9", "\xC3\xA9|"}},  // counted in characters, not bytes
      {"x", 1, {"x|"}},  // a character wider than the box still gets a line
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(wrapped(r.text, r.width), r.expected);
  }
}

}  // namespace
