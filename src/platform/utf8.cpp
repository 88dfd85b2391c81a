/*
 * Checks UTF-8 byte by byte and builds walking, counting, cutting and repairing on that one check.
 * The other functions treat a 0 from utf8SequenceLength as a single stray byte, so they agree on
 * where characters begin.
 */
#include "platform/utf8.h"

namespace platform {

size_t utf8SequenceLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  unsigned char b = at(0);
  if (b < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    // Continuation bytes, C0 and C1 (overlong) and F5 to FF cannot start a sequence.
    return 0;
  }
  // Must come before the later bytes are read, since at() does not check its index.
  if (pos + n > text.size()) return 0;
  if (at(1) < lo || at(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return n;
}

size_t utf8Next(std::string_view text, size_t pos) {
  if (pos >= text.size()) return text.size();
  size_t n = utf8SequenceLength(text, pos);
  return pos + (n ? n : 1);
}

size_t utf8Prev(std::string_view text, size_t pos) {
  if (pos > text.size()) pos = text.size();
  if (pos == 0) return 0;
  // Continuation bytes never begin a sequence, so a sequence ending at pos is the
  // character a forward walk would have found there too.
  for (size_t k = 2; k <= 4 && k <= pos; ++k)
    if (utf8SequenceLength(text, pos - k) == k) return pos - k;
  return pos - 1;
}

size_t utf8Count(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i = utf8Next(text, i)) ++n;
  return n;
}

std::string_view utf8Truncate(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t cut = 0;
  // With "a" plus a two-byte character and maxBytes 2, next goes 1, then 3, and cut stays 1. The
  // loop ends because text is longer than maxBytes here.
  for (size_t next = utf8Next(text, 0); next <= maxBytes; next = utf8Next(text, next)) cut = next;
  return text.substr(0, cut);
}

std::string utf8Sanitize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t n = utf8SequenceLength(text, i);
    if (n) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      // Three bytes replace one, so out may outgrow the reserved size.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace platform
