#pragma once
// The record file format: a flat text of "key=value~" and "key:subkey=value~"
// entries, used for the saved game ("data.txt") and the online clients' records.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace pellimar {

// A number, with the text it was read from when it came from a file, so that
// long digit strings (ids beyond double precision) are written back unchanged.
class Number {
 public:
  Number() = default;
  explicit Number(double value) : value_(value) {}
  static Number withText(double value, std::string text);

  double value() const { return value_; }
  bool hasKeptText() const { return !text_.empty(); }
  // The kept text, else the value as the file writes it.
  std::string text() const;

 private:
  double value_ = 0;
  std::string text_;
};

bool operator==(const Number& a, const Number& b);  // by value only

// Formats like "%.14g" in the C locale, whatever the process locale is.
std::string formatNumber(double value);
// Reads a whole text as a number: decimal (optional sign, fraction, exponent) or
// hex digits after "0x", with surrounding blanks; anything else, and anything beyond
// the range of a double, gives nullopt.
std::optional<double> parseNumber(const std::string& text);

// Keys of a table field: a text or a number.
using TableKey = std::variant<std::string, Number>;
bool sameKey(const TableKey& a, const TableKey& b);

class Value;

// A table field: elements in insertion order; a later set of the same key replaces.
// Looking a key up takes the same time however large the table is.
class Table {
 public:
  using Element = std::pair<TableKey, Value>;

  void set(const TableKey& key, Value value);
  const Value* find(const TableKey& key) const;
  bool erase(const TableKey& key);
  bool empty() const;
  size_t size() const;
  std::vector<Element>::const_iterator begin() const;
  std::vector<Element>::const_iterator end() const;

  friend bool operator==(const Table& a, const Table& b);

 private:
  std::vector<Element> elements_;
  std::unordered_map<std::string, size_t> index_;  // key identity -> position
};

// A field's value: text, number, boolean or table. Tables read from a file only
// hold scalars; a table put inside a table element is not written.
class Value {
 public:
  Value() = default;
  Value(std::string text) : v_(std::move(text)) {}
  Value(const char* text) : v_(std::string(text)) {}
  Value(Number number) : v_(std::move(number)) {}
  Value(double number) : v_(Number(number)) {}
  Value(int number) : v_(Number(number)) {}
  Value(bool flag) : v_(flag) {}
  Value(Table table) : v_(std::move(table)) {}

  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isNumber() const { return std::holds_alternative<Number>(v_); }
  bool isBool() const { return std::holds_alternative<bool>(v_); }
  bool isTable() const { return std::holds_alternative<Table>(v_); }

  const std::string& text() const { return std::get<std::string>(v_); }
  const Number& number() const { return std::get<Number>(v_); }
  bool boolean() const { return std::get<bool>(v_); }
  const Table& table() const { return std::get<Table>(v_); }
  Table& table() { return std::get<Table>(v_); }

  friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

 private:
  std::variant<std::string, Number, bool, Table> v_;
};

// A record: named fields in the order they were first set.
class Record {
 public:
  using Field = std::pair<std::string, Value>;

  void set(const std::string& key, Value value);
  const Value* find(const std::string& key) const;
  Value* find(const std::string& key);
  bool erase(const std::string& key);
  bool empty() const { return fields_.empty(); }
  size_t size() const { return fields_.size(); }
  std::vector<Field>::const_iterator begin() const { return fields_.begin(); }
  std::vector<Field>::const_iterator end() const { return fields_.end(); }

  friend bool operator==(const Record& a, const Record& b) { return a.fields_ == b.fields_; }

 private:
  std::vector<Field> fields_;
  std::unordered_map<std::string, size_t> index_;  // name -> position
};

// The file text of a record. An entry whose key, once cleaned of the format's own
// characters, would read back as another entry's key is left out and named in refused.
std::string encodeRecord(const Record& record, std::vector<std::string>* refused = nullptr);
Record decodeRecord(const std::string& text);

// Record files (and settings.txt) larger than this are refused as unreadable.
constexpr size_t kLargestRecordFile = 4 * 1024 * 1024;

// Replaces the named file in the documents directory at once (never half-written);
// does nothing to a file that Load found unreadable in this run.
void Save(const Record& record, const std::string& fileName = "data.txt");
// Reads the named file in the documents directory; nullopt when it does not exist.
// A file that exists but cannot be read (not a regular file, too large, no access)
// gives an empty record, is said so on the console, and is never saved over.
std::optional<Record> Load(const std::string& fileName = "data.txt");

}  // namespace pellimar
