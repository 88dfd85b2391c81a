// The editable text box: typing, editing keys by whole characters, line breaks, paste,
// the byte limit, an input method's composition, wrapping in the real font, the
// keyboard focus and the system's text input, and typing from a script.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/script.h"
#include "platform/text_box.h"
#include "test_support.h"

namespace {

using platform::EditKey;
using platform::TextBox;
using pellimar_test::HeadlessEngineTest;

constexpr double kX = 160, kY = 100, kW = 200, kH = 60;

class PlatformTextBox : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    if (HasFatalFailure()) return;
    box = newBox();
  }
  std::shared_ptr<TextBox> newBox() {
    auto b = platform::make<TextBox>(kW, kH, "Comfortaa", 12);
    b->setPosition(kX, kY);
    e().stage().insert(b);
    return b;
  }
  void tap(double x, double y) {
    e().input().dispatchTouch(e().stage(), "began", x, y);
    e().input().dispatchTouch(e().stage(), "ended", x, y);
  }
  bool type(const std::string& s) { return e().input().dispatchTextInput(s); }
  void keys(const std::vector<EditKey>& ks) {
    for (EditKey k : ks) e().input().dispatchEditKey(k);
  }
  std::shared_ptr<TextBox> box;
};

TEST_F(PlatformTextBox, TypingReachesOnlyTheFocusedBox) {
  EXPECT_FALSE(type("lost"));
  EXPECT_EQ(box->text(), "");
  EXPECT_FALSE(SDL_IsTextInputActive());
  tap(kX, kY);
  EXPECT_TRUE(box->hasFocus());
  EXPECT_TRUE(SDL_IsTextInputActive());
  EXPECT_TRUE(type("Hi "));
  EXPECT_TRUE(type("\xC3\xA9\xE2\x82\xAC"));
  EXPECT_EQ(box->text(), "Hi \xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(box->caret(), box->text().size());
}

TEST_F(PlatformTextBox, EditingKeysWorkOnWholeCharacters) {
  struct Row {
    const char* start;  // the caret starts at its end
    std::vector<EditKey> keys;
    const char* text;
    size_t caret;
  };
  using K = EditKey;
  const Row rows[] = {
      {"ab\xE2\x82\xAC", {K::Backspace}, "ab", 2},                 // a 3-byte character
      {"a\xF0\x9F\x98\x80", {K::Backspace}, "a", 1},               // a 4-byte one
      {"a\xC3\xA9" "b", {K::Left, K::Backspace}, "ab", 1},         // a 2-byte one inside the text
      {"\xC3\xA9x", {K::Home, K::Delete}, "x", 0},
      {"a\xE2\x82\xAC", {K::Left, K::Delete}, "a", 1},
      {"ab", {K::Delete}, "ab", 2},                                // nothing after the caret
      {"ab", {K::Home, K::Backspace}, "ab", 0},                    // nothing before it
      {"\xE2\x82\xAC", {K::Left, K::Left, K::Right, K::Right}, "\xE2\x82\xAC", 3},
      {"ab\ncd", {K::Home}, "ab\ncd", 3},                          // Home and End keep to the line
      {"ab\ncd", {K::Home, K::Left, K::Home}, "ab\ncd", 0},
      {"ab\ncd", {K::Home, K::Left, K::Left, K::End}, "ab\ncd", 2},
      {"ab", {K::Left, K::Return}, "a\nb", 2},                     // a line break
      {"ab\ncd", {K::Home, K::Backspace}, "abcd", 2},              // joins the lines again
  };
  tap(kX, kY);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.start);
    box->setText(r.start);
    keys(r.keys);
    EXPECT_EQ(box->text(), r.text);
    EXPECT_EQ(box->caret(), r.caret);
  }
}

TEST_F(PlatformTextBox, ChangeCallbackFollowsEveryEditOfTheText) {
  std::vector<std::string> seen;
  box->onChange = [&](const std::string& t) { seen.push_back(t); };
  box->setText("x");  // not an edit
  tap(kX, kY);
  type("y");
  keys({EditKey::Left, EditKey::Home, EditKey::End});  // the caret only
  keys({EditKey::Backspace, EditKey::Return});
  EXPECT_EQ(seen, (std::vector<std::string>{"xy", "x", "x\n"}));
}

TEST_F(PlatformTextBox, PasteInsertsTheClipboardAtTheCaret) {
  box->clipboard = [] { return std::string("one\r\ntwo\rthree\tend\x01\xFF"); };
  box->setText("[]");
  tap(kX, kY);
  keys({EditKey::Left, EditKey::Paste});
  // Windows and old Mac line breaks become "\n"; a tab a blank; other control bytes go,
  // and an ill-formed byte shows as U+FFFD.
  EXPECT_EQ(box->text(), "[one\ntwo\nthree end\xEF\xBF\xBD]");
  EXPECT_EQ(box->caret(), box->text().size() - 1);
}

TEST_F(PlatformTextBox, ByteLimitCutsInsertionsOnWholeCharacters) {
  box->setMaxBytes(10);
  box->clipboard = [] { return std::string("cd\xC3\xA9\xE2\x82\xAC" "fghij"); };
  box->setText("ab");
  tap(kX, kY);
  keys({EditKey::Paste});
  EXPECT_EQ(box->text(), "abcd\xC3\xA9\xE2\x82\xAC" "f");  // exactly 10 bytes
  type("x");
  EXPECT_EQ(box->text().size(), 10u);
  keys({EditKey::Backspace, EditKey::Backspace});  // "f", then the 3-byte "€"
  type("\xF0\x9F\x98\x80");                           // 4 bytes into the 4 left
  EXPECT_EQ(box->text(), "abcd\xC3\xA9\xF0\x9F\x98\x80");
  type("\xE2\x82\xAC");  // no room left: nothing of it goes in
  EXPECT_EQ(box->text().size(), 10u);
  box->setMaxBytes(5);  // a lower limit cuts the text back on a whole character
  EXPECT_EQ(box->text(), "abcd");
}

TEST_F(PlatformTextBox, CompositionShowsAtTheCaretUntilCommitted) {
  box->setText("ab");
  tap(kX, kY);
  keys({EditKey::Left});
  e().input().dispatchTextEditing("ni", 2);
  EXPECT_EQ(box->text(), "ab");
  EXPECT_EQ(box->lines(), (std::vector<std::string>{"anib"}));
  keys({EditKey::Backspace});  // the input method's own key while it composes
  EXPECT_EQ(box->text(), "ab");
  type("\xE4\xBD\xA0");
  EXPECT_EQ(box->text(), "a\xE4\xBD\xA0" "b");
  EXPECT_EQ(box->composition(), "");
  EXPECT_EQ(box->caret(), 4u);
}

TEST_F(PlatformTextBox, LinesWrapInsideTheBoxAndScrollToTheCaret) {
  const std::string text = "A long message that cannot fit on one line of this small box at all";
  box->setText(text);
  auto lines = box->lines();
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const auto& l : lines) {
    joined += l;
    double w = 0, h = 0;
    std::string ink = l.substr(0, l.find_last_not_of(' ') + 1);  // blanks at a break may overhang
    ASSERT_TRUE(e().renderer().measureText(ink, "Comfortaa", 12, w, h));
    EXPECT_LE(w, kW - 8) << l;  // inside the padding
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(box->firstShownLine(), 0u);  // a 60-unit box shows the first lines

  box->setText("1\n2\n3\n4\n5\n6\n7\n8");
  EXPECT_GT(box->firstShownLine(), 0u);  // the caret at the end is in view
  box->focus();
  for (int i = 0; i < 20; ++i) keys({EditKey::Left});
  EXPECT_EQ(box->firstShownLine(), 0u);
}

TEST_F(PlatformTextBox, TypingEndsOnATouchElsewhereAndWhenTheBoxGoes) {
  struct Row {
    const char* what;
    std::function<void(std::shared_ptr<TextBox>&)> act;
  };
  const Row rows[] = {
      {"a touch on nothing", [&](auto&) { tap(10, 400); }},
      {"a touch on a button",
       [&](auto&) {
         auto button = platform::make<platform::RectShape>(40, 40);
         button->setPosition(40, 300);
         button->touch = [](platform::TouchEvent&) { return true; };
         e().stage().insert(button);
         tap(40, 300);
       }},
      {"removing the box", [](auto& b) { b->removeSelf(); }},
      {"removing its group",
       [&](auto& b) {
         auto g = platform::make<platform::Group>();
         e().stage().insert(g);
         g->insert(b);
         g->removeSelf();
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    auto b = newBox();
    tap(kX, kY);
    ASSERT_TRUE(b->hasFocus());
    r.act(b);
    EXPECT_FALSE(b->hasFocus());
    EXPECT_EQ(e().input().keyboardFocus(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_FALSE(type("x"));
    b->removeSelf();
  }
}

TEST_F(PlatformTextBox, DestroyingTheFocusedBoxEndsTheTyping) {
  auto loose = platform::make<TextBox>(kW, kH, "Comfortaa", 12);  // never shown
  loose->focus();
  ASSERT_TRUE(SDL_IsTextInputActive());
  loose.reset();
  EXPECT_EQ(e().input().keyboardFocus(), nullptr);
  EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(PlatformTextBox, TouchingAnotherBoxMovesTheFocus) {
  auto other = newBox();
  other->setY(300);
  tap(kX, kY);
  e().input().dispatchTextEditing("ka", 2);
  tap(kX, 300);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_FALSE(box->hasFocus());
  EXPECT_EQ(box->composition(), "");  // an unfinished composition is dropped with the focus
  EXPECT_TRUE(SDL_IsTextInputActive());
  type("z");
  EXPECT_EQ(other->text(), "z");
  EXPECT_EQ(box->text(), "");
}

TEST_F(PlatformTextBox, ScriptLinesTypeIntoTheFocusedBox) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  ASSERT_TRUE(platform::parseScript("10 touch began 160 100\n"
                                    "20 touch ended 160 100\n"
                                    "100 text Hello #Pellimar\\nsecond line\n",
                                    events, error))
      << error;
  e().setScript(events);
  frames(10);
  EXPECT_EQ(box->text(), "Hello #Pellimar\nsecond line");
}

TEST_F(PlatformTextBox, ScreenshotShowsTwoLinesInsideTheBox) {
  box->setText("First line of text\nand a second one");
  box->focus();
  const std::string path = h_->dir().file("box.png");
  ASSERT_TRUE(e().saveScreenshot(path));
  SDL_Surface* raw = IMG_Load(path.c_str());
  ASSERT_NE(raw, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(s, nullptr);
  // Dark text pixels per pixel row across the box (2 pixels per unit on the default screen).
  auto darkInRow = [&](int y) {
    int n = 0;
    auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = static_cast<int>((kX - kW / 2) * 2) + 4; x < static_cast<int>((kX + kW / 2) * 2) - 4; ++x)
      n += row[x * 4] < 100 && row[x * 4 + 1] < 100 && row[x * 4 + 2] < 100;
    return n;
  };
  double lineH = 0, w = 0;
  ASSERT_TRUE(e().renderer().measureText("", "Comfortaa", 12, w, lineH));
  double top = kY - kH / 2 + 4;
  auto inkInLine = [&](int k) {
    int n = 0;
    for (int y = static_cast<int>((top + k * lineH) * 2) + 2; y < static_cast<int>((top + (k + 1) * lineH) * 2) - 2; ++y)
      n += darkInRow(y);
    return n;
  };
  EXPECT_GT(inkInLine(0), 50);
  EXPECT_GT(inkInLine(1), 50);
  EXPECT_EQ(inkInLine(2), 0);  // nothing below the second line
  SDL_FreeSurface(s);
}

}  // namespace
