/*
 * Edits a UTF-8 string at a caret held as a byte offset, and shows it wrapped inside a framed box.
 * Text still being composed by an input method is kept apart from the string and spliced in at the
 * caret only for display, until insert commits the final text. Wrapping and caret placement are
 * worked out on demand and cached in layout_, so whatever changes the text, caret, composition or
 * box size must reset it. The first line shown outlives the cache, which lets the view scroll only
 * as far as the caret requires.
 */
#include "platform/text_box.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/renderer.h"
#include "platform/utf8.h"

namespace platform {

namespace {
// Kept free on each side, so the text area is 8 units narrower and lower than the box.
constexpr double kPadding = 4;

std::string systemClipboard() {
  std::string out;
  if (!SDL_HasClipboardText()) return out;
  // SDL hands over a copy that the caller must release with SDL_free.
  if (char* c = SDL_GetClipboardText()) {
    out = c;
    SDL_free(c);
  }
  return out;
}

// Well-formed text with "\n" as the only line break and no other control characters.
std::string cleaned(std::string_view in) {
  // The text is made well-formed before the loop, which can then work byte by byte.
  std::string s = utf8Sanitize(in), out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // "\r\n" and a lone "\r" both become one "\n".
    if (c == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else if (c == '\t') {
      out += ' ';
    } else if (c == '\n' || (c >= 0x20 && c != 0x7F)) {
      // Bytes of multi-byte characters are 0x80 or more and pass; read as signed they could be
      // negative and fail the test.
      out += static_cast<char>(c);
    }
  }
  return out;
}
}  // namespace

TextBox::TextBox(double width, double height, std::string font, double size)
    : w_(width), h_(height), font_(std::move(font)), size_(size) {
  clipboard = systemClipboard;
  frame_ = make<RectShape>(w_, h_);
  frame_->setFill({1, 1, 1, 1});
  frame_->setStroke({0.3, 0.3, 0.3, 1}, 1);
  touch = [this](TouchEvent& e) {
    if (e.phase == "began") focus();
    return true;
  };
}

TextBox::~TextBox() {
  if (Engine* e = Engine::instance()) e->input().releaseKeyboardFocus(this);
}

// Focus is given up while the box still counts as present; focus refuses a removed box.
void TextBox::markRemoved() {
  blur();
  DisplayObject::markRemoved();
}

void TextBox::focus() {
  Engine* e = Engine::instance();
  if (!e || removed_) return;
  e->input().setKeyboardFocus(std::static_pointer_cast<TextBox>(shared_from_this()));
  layout_.reset();
}

// Does nothing unless this box holds the focus, so it cannot take the keyboard from another one.
void TextBox::blur() {
  Engine* e = Engine::instance();
  if (!e || !hasFocus()) return;
  e->input().setKeyboardFocus(nullptr);
}

bool TextBox::hasFocus() const {
  Engine* e = Engine::instance();
  return e && e->input().keyboardFocus() == this;
}

// An unfinished composition is thrown away, and the text itself stays as it was.
void TextBox::onKeyboardFocusLost() {
  composition_.clear();
  compositionCursor_ = 0;
  layout_.reset();
}

// Puts the caret at the end and does not call onChange, which is for edits through insert and
// editKey.
void TextBox::setText(std::string_view utf8) {
  text_ = cleaned(utf8);
  if (maxBytes_) text_ = std::string(utf8Truncate(text_, *maxBytes_));
  caret_ = text_.size();
  layout_.reset();
}

void TextBox::setMaxBytes(std::optional<size_t> maxBytes) {
  maxBytes_ = maxBytes;
  if (maxBytes_ && text_.size() > *maxBytes_) {
    text_ = std::string(utf8Truncate(text_, *maxBytes_));
    // The cut may have removed the place where the caret stood.
    caret_ = std::min(caret_, text_.size());
    layout_.reset();
  }
}

// The layout is reset before the callback, so a handler that asks for the lines gets those of the
// new text.
void TextBox::changed() {
  layout_.reset();
  if (onChange) onChange(text_);
}

void TextBox::insert(std::string_view utf8) {
  // A committed text ends the composition it came from.
  composition_.clear();
  compositionCursor_ = 0;
  // Needed here as well as in changed, because the composition has gone even when nothing is added
  // below.
  layout_.reset();
  std::string add = cleaned(utf8);
  // With a limit of 10 and 8 bytes present, at most 2 bytes go in. The comparison comes first
  // because the unsigned subtraction would wrap round if the text were over the limit.
  if (maxBytes_) add = std::string(utf8Truncate(add, *maxBytes_ > text_.size() ? *maxBytes_ - text_.size() : 0));
  if (add.empty()) return;
  text_.insert(caret_, add);
  caret_ += add.size();
  changed();
}

// Edits return from within the switch after changed or insert; caret moves fall through to the
// reset at the end.
void TextBox::editKey(EditKey key) {
  // While an input method composes, the keys are its own.
  if (!composition_.empty()) return;
  size_t before = caret_;
  switch (key) {
    case EditKey::Backspace:
      if (caret_ == 0) return;
      caret_ = utf8Prev(text_, caret_);
      // Removes a whole character: with the caret after a two-byte one, utf8Prev steps back 2 and
      // both bytes go.
      text_.erase(caret_, before - caret_);
      changed();
      return;
    case EditKey::Delete:
      if (caret_ >= text_.size()) return;
      text_.erase(caret_, utf8Next(text_, caret_) - caret_);
      changed();
      return;
    case EditKey::Left: caret_ = utf8Prev(text_, caret_); break;
    case EditKey::Right: caret_ = utf8Next(text_, caret_); break;
    // Home and End go by line breaks, not by wrapped lines. In "ab\ncd" with the caret at 5, the
    // break is found at 2 and the caret goes to 3. At 0 the search is skipped, since caret_ - 1
    // would wrap round and search the whole text.
    case EditKey::Home: caret_ = caret_ == 0 ? 0 : text_.rfind('\n', caret_ - 1) + 1; break;  // npos + 1 == 0
    case EditKey::End: caret_ = std::min(text_.find('\n', caret_), text_.size()); break;
    // Goes through insert, so a line break also counts against the byte limit.
    case EditKey::Return: insert("\n"); return;
    case EditKey::Paste:
      if (clipboard) insert(clipboard());
      return;
  }
  if (caret_ != before) layout_.reset();
}

// The composition stays on one line, and its cursor counts characters, not bytes. The byte limit
// applies only when the text is committed.
void TextBox::onTextEditing(const std::string& composition, int cursor) {
  std::string c = cleaned(composition);
  c.erase(std::remove(c.begin(), c.end(), '\n'), c.end());
  composition_ = c;
  compositionCursor_ = std::clamp(cursor, 0, static_cast<int>(utf8Count(composition_)));
  layout_.reset();
}

void TextBox::setWidth(double w) {
  w_ = w;
  frame_->setWidth(w);
  layout_.reset();
}

void TextBox::setHeight(double h) {
  h_ = h;
  frame_->setHeight(h);
  // The wrapping does not depend on the height, but how many lines show does, and with it the
  // first shown line.
  layout_.reset();
}

Bounds TextBox::localBounds() const {
  Bounds b;
  b.add(-w_ / 2, -h_ / 2);
  b.add(w_ / 2, h_ / 2);
  return b;
}

double TextBox::measure(std::string_view s) const {
  double w = 0, h = 0;
  if (Renderer* r = currentRenderer(); r && r->measureText(std::string(s), font_, size_, w, h)) return w;
  return static_cast<double>(utf8Count(s)) * size_ * 0.5;  // no font to measure with: a rough width
}

// Counts whole lines only: a box 100 high leaves 92, which holds 3 lines of 24.
size_t TextBox::visibleLines(double lineHeight) const {
  return std::max<size_t>(1, static_cast<size_t>(std::floor((h_ - 2 * kPadding) / lineHeight)));
}

// Besides filling the cache, this moves firstLine_, so the scroll position is current only after a
// call. The returned reference holds until the layout is next reset.
const TextBox::Layout& TextBox::layout() const {
  if (layout_) return *layout_;
  Layout l;
  l.shown = text_.substr(0, caret_) + composition_ + text_.substr(caret_);
  l.lines = wrapText(l.shown, std::max(1.0, w_ - 2 * kPadding), [this](std::string_view s) { return measure(s); });
  double unused = 0;
  Renderer* r = currentRenderer();
  if (!r || !r->measureText("", font_, size_, unused, l.lineHeight)) l.lineHeight = size_ * 1.2;
  l.lineHeight = std::max(l.lineHeight, 1.0);
  size_t shownCaret = caret_;
  // Turns the cursor's character count into a byte offset within the shown text.
  for (int i = 0; i < compositionCursor_; ++i) shownCaret = utf8Next(l.shown, shownCaret);
  // At a wrap the caret belongs to the line that starts there.
  for (size_t i = 0; i < l.lines.size(); ++i) {
    const WrappedLine& line = l.lines[i];
    // If lines cover bytes 0 to 6 and 6 to 11 of one paragraph, a caret at 6 goes to the second
    // line and one at 11 stays at the end of it.
    if (shownCaret >= line.begin && (shownCaret < line.end || (shownCaret == line.end && line.lastOfParagraph))) {
      l.caretLine = i;
      l.caretX = measure(std::string_view(l.shown).substr(line.begin, shownCaret - line.begin));
      break;
    }
  }
  size_t n = visibleLines(l.lineHeight);
  if (l.caretLine < firstLine_) firstLine_ = l.caretLine;
  if (l.caretLine >= firstLine_ + n) firstLine_ = l.caretLine + 1 - n;
  firstLine_ = std::min(firstLine_, l.lines.size() > n ? l.lines.size() - n : 0);
  layout_ = std::move(l);
  return *layout_;
}

std::vector<std::string> TextBox::lines() const {
  const Layout& l = layout();
  std::vector<std::string> out;
  for (const auto& line : l.lines) out.push_back(l.shown.substr(line.begin, line.end - line.begin));
  return out;
}

size_t TextBox::firstShownLine() const {
  // Called for its effect on firstLine_.
  layout();
  return firstLine_;
}

void TextBox::draw(Renderer& r, const Affine& toPixels, double alpha) {
  if (!visible_) return;
  const Layout& l = layout();
  Affine m = toPixels * localTransform();
  double a = alpha * alpha_;
  frame_->draw(r, m, a);
  double left = -w_ / 2 + kPadding, top = -h_ / 2 + kPadding;
  // The subtraction cannot wrap round, because layout keeps firstLine_ within the lines.
  size_t n = std::min(visibleLines(l.lineHeight), l.lines.size() - firstLine_);
  // The Text objects are reused from frame to frame, and the list only grows.
  if (lineTexts_.size() < n) lineTexts_.resize(n);
  size_t compBegin = caret_, compEnd = caret_ + composition_.size();
  for (size_t k = 0; k < n; ++k) {
    const WrappedLine& line = l.lines[firstLine_ + k];
    std::string s = l.shown.substr(line.begin, line.end - line.begin);
    auto& t = lineTexts_[k];
    if (!t) t = make<Text>("", font_, size_);
    t->setText(s);
    t->setTextColor(textColor_);
    double y = top + (static_cast<double>(k) + 0.5) * l.lineHeight;
    // Text is placed by its centre, so half its width is added to align it left; the width must be
    // read after setText.
    t->setPosition(left + t->width() / 2, y);
    t->draw(r, m, a);
    // The uncommitted composition is underlined.
    size_t u0 = std::max(compBegin, line.begin), u1 = std::min(compEnd, line.end);
    if (u0 < u1) {
      double x0 = left + measure(std::string_view(l.shown).substr(line.begin, u0 - line.begin));
      double x1 = left + measure(std::string_view(l.shown).substr(line.begin, u1 - line.begin));
      double yb = top + (static_cast<double>(k) + 1) * l.lineHeight - 1;
      r.strokeSegment({x0, yb}, {x1, yb}, 1, m, textColor_, a);
    }
    if (firstLine_ + k == l.caretLine && hasFocus()) {
      double x = left + l.caretX;
      // The caret stops 1 unit short of the line's top and bottom, so carets on neighbouring lines
      // would not touch.
      double y0 = top + static_cast<double>(k) * l.lineHeight + 1;
      r.strokeSegment({x, y0}, {x, y0 + l.lineHeight - 2}, 1, m, textColor_, a);
    }
  }
}

}  // namespace platform
