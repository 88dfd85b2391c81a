#pragma once
// An editable multi-line text box: UTF-8 text with a caret, typed through the system's
// text input (an input method's uncommitted text shows underlined at the caret) and
// wrapped inside the box in a system font. A touch on the box gives it the keyboard
// focus; a touch elsewhere, or removing or destroying the box, ends the typing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/text_wrap.h"

namespace platform {

class TextBox : public DisplayObject, public TextInputTarget {
 public:
  // Centred on its reference point, like a rectangle of that size.
  TextBox(double width, double height, std::string font, double size);
  ~TextBox() override;

  const std::string& text() const { return text_; }
  // Replaces the text and puts the caret at its end; no change callback.
  void setText(std::string_view utf8);
  size_t caret() const { return caret_; }  // bytes before the caret, on a character boundary
  const std::string& composition() const { return composition_; }

  // Takes the keyboard focus, which starts the system's text input.
  void focus();
  void blur();
  bool hasFocus() const;

  // The most bytes the text may hold; what does not fit of an insertion is left out,
  // on a whole character. None by default.
  void setMaxBytes(std::optional<size_t> maxBytes);
  // Runs after every edit that changes the text, with the new text.
  std::function<void(const std::string&)> onChange;
  // Where a paste takes its text from: the system clipboard unless replaced.
  std::function<std::string()> clipboard;

  // Enters text at the caret, as typing and pasting do: ill-formed bytes become U+FFFD,
  // "\r\n" and "\r" become line breaks, other control characters are left out.
  void insert(std::string_view utf8);
  void editKey(EditKey key);

  void setTextColor(Color c) { textColor_ = c; }
  // Every line as wrapped, the composition included; the box shows those that fit.
  std::vector<std::string> lines() const;
  size_t firstShownLine() const;

  double width() const override { return w_; }
  double height() const override { return h_; }
  void setWidth(double w) override;
  void setHeight(double h) override;
  Bounds localBounds() const override;
  void draw(Renderer& r, const Affine& toPixels, double alpha) override;

  void onTextInput(const std::string& utf8) override { insert(utf8); }
  void onTextEditing(const std::string& composition, int cursor) override;
  void onEditKey(EditKey key) override { editKey(key); }
  void onKeyboardFocusLost() override;
  const DisplayObject* focusObject() const override { return this; }

 protected:
  void markRemoved() override;

 private:
  struct Layout {
    std::string shown;  // the text with the composition at the caret
    std::vector<WrappedLine> lines;
    size_t caretLine = 0;
    double caretX = 0;
    double lineHeight = 0;
  };
  const Layout& layout() const;
  double measure(std::string_view s) const;
  size_t visibleLines(double lineHeight) const;
  void changed();

  double w_, h_;
  std::string font_;
  double size_;
  std::string text_, composition_;
  size_t caret_ = 0;
  int compositionCursor_ = 0;  // characters into the composition
  std::optional<size_t> maxBytes_;
  Color textColor_{0, 0, 0, 1};
  std::shared_ptr<RectShape> frame_;
  mutable std::optional<Layout> layout_;
  mutable size_t firstLine_ = 0;  // scrolled so the caret stays in view
  std::vector<std::shared_ptr<Text>> lineTexts_;
};

}  // namespace platform
