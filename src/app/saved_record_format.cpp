#include "app/saved_record_format.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_set>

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
    if (!std::isfinite(v)) return std::nullopt;  // overflowed: text, like "1e999"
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

namespace {

// One text per key, equal exactly when sameKey is: numbers by value (0 and -0 alike).
std::string keyIdentity(const TableKey& key) {
  if (const auto* t = std::get_if<std::string>(&key)) return "t" + *t;
  double v = std::get<Number>(key).value();
  if (v == 0) v = 0;
  char bytes[1 + sizeof v] = {'n'};
  std::memcpy(bytes + 1, &v, sizeof v);
  return std::string(bytes, sizeof bytes);
}

// Forgets one entry of a position index and closes the gap its element left behind it.
void dropFromIndex(std::unordered_map<std::string, size_t>& index,
                   std::unordered_map<std::string, size_t>::iterator entry) {
  const size_t gap = entry->second;
  index.erase(entry);
  for (auto& [identity, position] : index)
    if (position > gap) --position;
}

}  // namespace

void Table::set(const TableKey& key, Value value) {
  auto [it, added] = index_.try_emplace(keyIdentity(key), elements_.size());
  if (added) elements_.emplace_back(key, std::move(value));
  else elements_[it->second] = {key, std::move(value)};
}

const Value* Table::find(const TableKey& key) const {
  auto it = index_.find(keyIdentity(key));
  return it == index_.end() ? nullptr : &elements_[it->second].second;
}

bool Table::erase(const TableKey& key) {
  auto it = index_.find(keyIdentity(key));
  if (it == index_.end()) return false;
  elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(it->second));
  dropFromIndex(index_, it);
  return true;
}

bool Table::empty() const { return elements_.empty(); }
size_t Table::size() const { return elements_.size(); }
std::vector<Table::Element>::const_iterator Table::begin() const { return elements_.begin(); }
std::vector<Table::Element>::const_iterator Table::end() const { return elements_.end(); }
bool operator==(const Table& a, const Table& b) { return a.elements_ == b.elements_; }

void Record::set(const std::string& key, Value value) {
  auto [it, added] = index_.try_emplace(key, fields_.size());
  if (added) fields_.emplace_back(key, std::move(value));
  else fields_[it->second].second = std::move(value);
}

const Value* Record::find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &fields_[it->second].second;
}

Value* Record::find(const std::string& key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &fields_[it->second].second;
}

bool Record::erase(const std::string& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  fields_.erase(fields_.begin() + static_cast<std::ptrdiff_t>(it->second));
  dropFromIndex(index_, it);
  return true;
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
    bool noValue = eq == std::string_view::npos || eq + 1 == rest.size();
    if (noValue) {
      // Creates the table when the field is absent; an existing field stays as it is.
      if (!field) record.set(name, Table{});
      return;
    }
    if (!field || !field->isTable()) {
      record.set(name, Table{});
      field = record.find(name);
    }
    field->table().set(readKey(sub), readValue(rest.substr(eq + 1)));
    return;
  }
  size_t eq = piece.find('=');
  if (eq == std::string_view::npos || eq == 0 || eq + 1 == piece.size()) return;
  record.set(std::string(piece.substr(0, eq)), readValue(piece.substr(eq + 1)));
}

// Whether a scalar has a text the reader gives back: not empty (the reader sets nothing
// for an empty value) and never "inf" or "nan".
bool writable(const Value& v) {
  if (v.isText()) return !v.text().empty();
  if (v.isNumber()) return v.number().hasKeptText() || std::isfinite(v.number().value());
  return v.isBool();
}

bool writable(const TableKey& key) {
  if (const auto* n = std::get_if<Number>(&key)) return n->hasKeptText() || std::isfinite(n->value());
  return true;
}

// Keeps the keys of one level apart as the reader will see them. A key that cleaning
// changed gives way to one written as it is, and any key to one written before it.
class KeyClaims {
 public:
  void reserveUnchanged(const std::string& identity) { unchanged_.insert(identity); }
  bool claim(const std::string& identity, bool changed) {
    if (changed && unchanged_.count(identity)) return false;
    return claimed_.insert(identity).second;
  }

 private:
  std::unordered_set<std::string> unchanged_, claimed_;
};

const int kKeyBreaks = kTilde | kColon | kEquals;
const int kSubKeyBreaks = kTilde | kEquals;

void writeTable(const std::string& name, const std::string& key, const Table& table, std::string& out,
                std::vector<std::string>* refused) {
  // Sub-keys that read as numbers become numbers, so " 1" and "1" would be one key.
  auto identity = [](const std::string& written) { return keyIdentity(readKey(written)); };
  KeyClaims claims;
  for (const auto& [subKey, element] : table) {
    if (element.isTable() || !writable(element) || !writable(subKey)) continue;
    std::string text = keyText(subKey);
    if (clean(text, kSubKeyBreaks) == text) claims.reserveUnchanged(identity(text));
  }
  for (const auto& [subKey, element] : table) {
    // The format has no nested tables.
    if (element.isTable() || !writable(element) || !writable(subKey)) continue;
    std::string text = keyText(subKey);
    std::string sub = clean(text, kSubKeyBreaks);
    if (sub.empty()) continue;
    if (!claims.claim(identity(sub), sub != text)) {
      if (refused) refused->push_back(name + ":" + text);
      continue;
    }
    out.append(key).append(":").append(sub).append("=").append(clean(scalarText(element), kTilde)).append("~");
  }
}

}  // namespace

std::string encodeRecord(const Record& record, std::vector<std::string>* refused) {
  std::string out;
  KeyClaims claims;
  for (const auto& [name, value] : record)
    if (clean(name, kKeyBreaks) == name) claims.reserveUnchanged(name);
  for (const auto& [name, value] : record) {
    if (!value.isTable() && !writable(value)) continue;
    std::string key = clean(name, kKeyBreaks);
    if (key.empty()) continue;  // the reader would skip it anyway
    if (!claims.claim(key, key != name)) {
      if (refused) refused->push_back(name);
      continue;
    }
    if (value.isTable())
      writeTable(name, key, value.table(), out, refused);
    else
      out.append(key).append("=").append(clean(scalarText(value), kTilde | kColon)).append("~");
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

namespace {

// Files found unreadable in this run: the player's progress may still be in them.
std::set<std::string>& filesNotToOverwrite() {
  static std::set<std::string> paths;
  return paths;
}

}  // namespace

void Save(const Record& record, const std::string& fileName) {
  std::string path = platform::documentsPath(fileName);
  if (filesNotToOverwrite().count(path)) return;  // said so when it was read
  std::vector<std::string> refused;
  std::string text = encodeRecord(record, &refused);
  static std::set<std::string> told;
  for (const auto& entry : refused)
    if (told.insert(path + "\n" + entry).second)
      std::cerr << "Not saving \"" << entry << "\" in " << fileName
                << ": written without the characters ~ : = it would read back as another entry\n";
  if (!platform::writeTextFileAtomic(path, text)) std::cerr << "Could not save " << fileName << "\n";
}

std::optional<Record> Load(const std::string& fileName) {
  std::string path = platform::documentsPath(fileName);
  platform::removeLeftoverTemporaries(path);
  platform::FileRead read = platform::readRegularFile(path, kLargestRecordFile);
  switch (read.status) {
    case platform::FileRead::Status::Missing:
      std::cout << "No data to load yet." << std::endl;
      return std::nullopt;
    case platform::FileRead::Status::Unreadable:
      filesNotToOverwrite().insert(path);
      std::cerr << "Cannot read " << fileName << " (" << read.problem
                << "): playing on without saving over it\n";
      return Record{};
    case platform::FileRead::Status::Read: break;
  }
  return decodeRecord(read.text);
}

}  // namespace pellimar
