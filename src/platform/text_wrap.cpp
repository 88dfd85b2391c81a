#include "platform/text_wrap.h"

#include "platform/utf8.h"

namespace platform {

namespace {
void wrapParagraph(std::string_view text, size_t begin, size_t end, double width,
                   const std::function<double(std::string_view)>& measure, std::vector<WrappedLine>& out) {
  size_t start = begin;
  do {
    size_t fit = start;         // the line may end here
    size_t afterBlank = start;  // just after the last blank that fits
    for (size_t p = start; p < end;) {
      size_t next = utf8Next(text, p);
      if (measure(text.substr(start, next - start)) > width) break;
      if (text[p] == ' ') afterBlank = next;
      fit = p = next;
    }
    size_t lineEnd = end;
    if (fit < end) {
      // Blanks at the break stay on this line, so the next one starts with its word.
      if (text[fit] == ' ') {
        while (fit < end && text[fit] == ' ') ++fit;
        lineEnd = fit;
      } else if (afterBlank > start) {
        lineEnd = afterBlank;
      } else {
        lineEnd = fit > start ? fit : utf8Next(text, start);  // at least one character per line
      }
    }
    out.push_back({start, lineEnd, lineEnd == end});
    start = lineEnd;
  } while (start < end);
}
}  // namespace

std::vector<WrappedLine> wrapText(std::string_view text, double width,
                                  const std::function<double(std::string_view)>& measure) {
  std::vector<WrappedLine> out;
  size_t begin = 0;
  while (true) {
    size_t nl = text.find('\n', begin);
    size_t end = nl == std::string_view::npos ? text.size() : nl;
    wrapParagraph(text, begin, end, width, measure, out);
    if (nl == std::string_view::npos) break;
    begin = nl + 1;
  }
  return out;
}

}  // namespace platform
