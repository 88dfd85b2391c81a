#include "app/ascii85.h"

#include <cstdint>

namespace pellimar::ascii85 {

namespace {

constexpr char kFirstDigit = '!';
constexpr char kLastDigit = 'u';
constexpr uint64_t kMaxGroup = 0xFFFFFFFFull;

void appendDigits(std::string& out, uint32_t value, size_t count) {
  char digits[5];
  for (int i = 4; i >= 0; --i) {
    digits[i] = static_cast<char>(kFirstDigit + value % 85);
    value /= 85;
  }
  out.append(digits, count);
}

}  // namespace

std::string encode(const std::string& bytes) {
  std::string out = "<~";
  for (size_t i = 0; i < bytes.size(); i += 4) {
    size_t n = bytes.size() - i < 4 ? bytes.size() - i : 4;
    uint32_t value = 0;
    for (size_t k = 0; k < 4; ++k)
      value = value << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    if (n == 4 && value == 0)
      out += 'z';
    else
      appendDigits(out, value, n + 1);  // a short group drops one digit per missing byte
  }
  out += "~>";
  return out;
}

std::string decode(const std::string& text) {
  if (text.size() < 4 || text.compare(0, 2, "<~") != 0 || text.compare(text.size() - 2, 2, "~>") != 0) return {};
  const size_t end = text.size() - 2;
  std::string out;
  size_t i = 2;
  while (i < end) {
    if (text[i] == 'z') {
      out.append(4, '\0');
      ++i;
      continue;
    }
    size_t n = end - i < 5 ? end - i : 5;
    if (n == 1) return {};  // no byte count encodes to a single digit
    uint64_t value = 0;
    for (size_t k = 0; k < 5; ++k) {
      char c = k < n ? text[i + k] : kLastDigit;
      if (c < kFirstDigit || c > kLastDigit) return {};
      value = value * 85 + static_cast<uint64_t>(c - kFirstDigit);
    }
    if (value > kMaxGroup) return {};
    for (size_t k = 0; k + 1 < n; ++k) out += static_cast<char>(value >> (24 - 8 * k) & 0xFF);
    i += n;
  }
  // Many digit pairs of a short last group, and "!!!!!", decode to bytes that encode
  // writes otherwise; only the one spelling encode writes is taken.
  return encode(out) == text ? out : std::string{};
}

}  // namespace pellimar::ascii85
