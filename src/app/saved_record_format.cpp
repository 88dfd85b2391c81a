#include "app/saved_record_format.h"

#include <charconv>
#include <iostream>
#include <string_view>
#include <system_error>

#include "platform/files.h"

namespace pellimar {

Number Number::withText(double value, std::string text) {
  Number n(value);
  n.text_ = std::move(text);
  return n;
}

std::string Number::text() const { return text_.empty() ? formatNumber(value_) : text_; }

bool operator==(const Number& a, const Number& b) { return a.value() == b.value(); }

std::string formatNumber(double value) {
  // to_chars never looks at the locale, unlike snprintf.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 14);
  return std::string(buf, res.ptr);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexDigit(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks the decimal grammar by hand first: from_chars alone would also take
// "inf" and "nan", which have to stay text.
bool isDecimal(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::optional<double> parseNumber(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (char c : s.substr(2)) {
      int d = hexDigit(c);
      if (d < 0) return std::nullopt;
      v = v * 16 + d;
    }
    return v;
  }
  if (!isDecimal(s)) return std::nullopt;
  if (s.front() == '+') s.remove_prefix(1);  // from_chars takes no plus sign
  double v = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // Out of range (e.g. "1e999") stays text rather than becoming inf or 0.
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

bool sameKey(const TableKey& a, const TableKey& b) { return a == b; }

void Table::set(const TableKey& key, Value value) {
  for (auto& e : elements_) {
    if (sameKey(e.first, key)) {
      e = {key, std::move(value)};
      return;
    }
  }
  elements_.emplace_back(key, std::move(value));
}

const Value* Table::find(const TableKey& key) const {
  for (const auto& e : elements_)
    if (sameKey(e.first, key)) return &e.second;
  return nullptr;
}

bool Table::erase(const TableKey& key) {
  for (auto it = elements_.begin(); it != elements_.end(); ++it) {
    if (sameKey(it->first, key)) {
      elements_.erase(it);
      return true;
    }
  }
  return false;
}

bool Table::empty() const { return elements_.empty(); }
size_t Table::size() const { return elements_.size(); }
std::vector<Table::Element>::const_iterator Table::begin() const { return elements_.begin(); }
std::vector<Table::Element>::const_iterator Table::end() const { return elements_.end(); }
bool operator==(const Table& a, const Table& b) { return a.elements_ == b.elements_; }

void Record::set(const std::string& key, Value value) {
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  fields_.emplace_back(key, std::move(value));
}

const Value* Record::find(const std::string& key) const {
  for (const auto& f : fields_)
    if (f.first == key) return &f.second;
  return nullptr;
}

Value* Record::find(const std::string& key) {
  for (auto& f : fields_)
    if (f.first == key) return &f.second;
  return nullptr;
}

bool Record::erase(const std::string& key) {
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    if (it->first == key) {
      fields_.erase(it);
      return true;
    }
  }
  return false;
}

namespace {

// Where each character breaks an entry, given how the reader cuts a piece:
// "~" ends the entry anywhere; a ":" anywhere makes a scalar piece a table
// element; the key ends at the first ":" (element) or "=" (scalar); the sub-key
// ends at the first "=" after the ":". So keys may hold none of "~:=",
// sub-keys no "~=", scalar values no "~:", element values only no "~".
// Only the breaking characters change: "~" -> "-", ":" -> ";", "=" -> "-".
enum Breaks { kTilde = 1, kColon = 2, kEquals = 4 };

std::string clean(std::string s, int breaks) {
  for (char& c : s) {
    if (c == '~' && (breaks & kTilde)) c = '-';
    else if (c == ':' && (breaks & kColon)) c = ';';
    else if (c == '=' && (breaks & kEquals)) c = '-';
  }
  return s;
}

std::string keyText(const TableKey& key) {
  if (const auto* t = std::get_if<std::string>(&key)) return *t;
  return std::get<Number>(key).text();
}

std::string scalarText(const Value& v) {
  if (v.isText()) return v.text();
  if (v.isNumber()) return v.number().text();
  return v.boolean() ? "true" : "false";
}

Value readValue(std::string_view text) {
  if (text == "true") return Value(true);
  if (text == "false") return Value(false);
  std::string s(text);
  if (auto n = parseNumber(s)) return Value(Number::withText(*n, s));
  return Value(std::move(s));
}

TableKey readKey(std::string_view text) {
  std::string s(text);
  if (auto n = parseNumber(s)) return Number::withText(*n, s);
  return s;
}

void readPiece(std::string_view piece, Record& record) {
  size_t colon = piece.find(':');
  if (colon != std::string_view::npos) {
    std::string_view key = piece.substr(0, colon);
    std::string_view rest = piece.substr(colon + 1);
    if (key.empty() || rest.empty()) return;
    size_t eq = rest.find('=');
    std::string_view sub = rest.substr(0, eq);
    if (sub.empty()) return;
    std::string name(key);
    Value* field = record.find(name);
    if (!field || !field->isTable()) {
      record.set(name, Table{});
      field = record.find(name);
    }
    if (eq == std::string_view::npos || eq + 1 == rest.size()) return;
    field->table().set(readKey(sub), readValue(rest.substr(eq + 1)));
    return;
  }
  size_t eq = piece.find('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == piece.size()) return;
  record.set(std::string(piece.substr(0, eq)), readValue(piece.substr(eq + 1)));
}

}  // namespace

std::string encodeRecord(const Record& record) {
  std::string out;
  for (const auto& [name, value] : record) {
    std::string key = clean(name, kTilde | kColon | kEquals);
    if (key.empty()) continue;  // the reader would skip it anyway
    if (!value.isTable()) {
      out += key + "=" + clean(scalarText(value), kTilde | kColon) + "~";
      continue;
    }
    for (const auto& [subKey, element] : value.table()) {
      if (element.isTable()) continue;  // the format has no nested tables
      std::string sub = clean(keyText(subKey), kTilde | kEquals);
      if (sub.empty()) continue;
      out += key + ":" + sub + "=" + clean(scalarText(element), kTilde) + "~";
    }
  }
  return out;
}

Record decodeRecord(const std::string& text) {
  Record record;
  std::string_view rest(text);
  while (!rest.empty()) {
    size_t end = rest.find('~');
    std::string_view piece = rest.substr(0, end);
    if (!piece.empty()) readPiece(piece, record);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return record;
}

void Save(const Record& record, const std::string& fileName) {
  if (!platform::writeTextFileAtomic(platform::documentsPath(fileName), encodeRecord(record)))
    std::cerr << "Could not save " << fileName << "\n";
}

std::optional<Record> Load(const std::string& fileName) {
  std::string path = platform::documentsPath(fileName);
  if (!platform::fileExists(path)) {
    std::cout << "No data to load yet." << std::endl;
    return std::nullopt;
  }
  auto text = platform::readTextFile(path);
  if (!text) return Record{};  // unreadable: start from first-run values, keep the file
  return decodeRecord(*text);
}

}  // namespace pellimar
