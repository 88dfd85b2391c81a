// The record file format (reader, writer, files) and the saved-game record on top of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <locale>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/saved_data.h"
#include "app/saved_record_format.h"
#include "platform/files.h"

namespace pellimar {

// Typed dump, so a failure shows 12 and "12" apart.
void PrintTo(const Value& v, std::ostream* os);
// Calls the Value overload declared above, which comes back here in spirit for tables, so the
// declaration has to stand first. Both live in pellimar itself and not in the unnamed namespace
// below, because googletest finds PrintTo by the namespace of the printed type.
void PrintTo(const Record& r, std::ostream* os) {
  *os << "{";
  for (const auto& [name, value] : r) {
    *os << " " << name << "=";
    PrintTo(value, os);
  }
  *os << " }";
}
// Tries text, number and boolean in turn and takes whatever is left for a table. A nested table
// goes through the same function again, so any depth prints.
void PrintTo(const Value& v, std::ostream* os) {
  if (v.isText()) *os << '"' << v.text() << '"';
  else if (v.isNumber()) *os << "n(" << v.number().text() << ")";
  else if (v.isBool()) *os << (v.boolean() ? "true" : "false");
  else {
    *os << "[";
    // A key is either a string or a Number. Number keys print in the n(...) form too, so the key
    // 12 and the key "12" look different in a failure message.
    for (const auto& [key, element] : v.table()) {
      if (const auto* t = std::get_if<std::string>(&key)) *os << " \"" << *t << "\":";
      else *os << " n(" << std::get<Number>(key).text() << "):";
      PrintTo(element, os);
    }
    *os << " ]";
  }
}

namespace {

// Sets the fields in list order, and the expected file texts below depend on that order. A name
// given twice goes through set twice.
Record rec(std::initializer_list<std::pair<std::string, Value>> fields) {
  Record r;
  for (const auto& [k, v] : fields) r.set(k, v);
  return r;
}

Table tab(std::initializer_list<std::pair<TableKey, Value>> elements) {
  Table t;
  for (const auto& [k, v] : elements) t.set(k, v);
  return t;
}

// Goes through Number so that the Value holds a number; a bare true or false in the lists below
// makes a boolean instead.
Value num(double v) { return Value(Number(v)); }

struct ReadCase {
  const char* name;
  std::string file;
  Record expected;
};

// Kept apart from its TEST because the comma locale test runs the same table again. The expected
// Record is compared as a whole, so an extra field fails a case just as a missing one does.
void expectReaderCases() {
  const ReadCase cases[] = {
      {"example", "play_music=true~num_dialog_checks=2~best_stars:Simple Start=3~",
       rec({{"play_music", true}, {"num_dialog_checks", num(2)}, {"best_stars", tab({{"Simple Start", num(3)}})}})},
      {"no final tilde", "a=1~b=two", rec({{"a", num(1)}, {"b", "two"}})},
      {"leading tilde", "~a=1~", rec({{"a", num(1)}})},
      {"empty pieces", "~~a=1~~~", rec({{"a", num(1)}})},
      {"later scalar wins", "a=1~b=x~a=2~", rec({{"a", num(2)}, {"b", "x"}})},
      {"later element wins", "t:k=1~t:j=5~t:k=2~", rec({{"t", tab({{"k", num(2)}, {"j", num(5)}})}})},
      {"later table replaces scalar", "a=1~a:k=2~", rec({{"a", tab({{"k", num(2)}})}})},
      {"empty scalar value sets nothing", "a=~b=1~c=3~c=~", rec({{"b", num(1)}, {"c", num(3)}})},
      {"scalar without equals", "abc~b=1", rec({{"b", num(1)}})},
      {"empty element value creates table", "t:k=~", rec({{"t", Table{}}})},
      {"element without equals creates table", "t:k~", rec({{"t", Table{}}})},
      {"empty element value keeps earlier", "t:k=1~t:k=~", rec({{"t", tab({{"k", num(1)}})}})},
      {"empty element keeps a scalar", "x=1~x:k=~y=2~y:k~", rec({{"x", num(1)}, {"y", num(2)}})},
      {"empty key skipped", "=5~:k=1~a=1", rec({{"a", num(1)}})},
      {"empty sub-key skipped", "t:=1~u:~a=1", rec({{"a", num(1)}})},
      {"scalar value may hold equals", "a=b=c~", rec({{"a", "b=c"}})},
      {"element value may hold colon and equals", "t:k=v:w=x~", rec({{"t", tab({{"k", "v:w=x"}})}})},
      {"sub-key may hold colon", "t:a:b=1~", rec({{"t", tab({{"a:b", num(1)}})}})},
      {"hex", "a=0x1A~b=0X1f~", rec({{"a", num(26)}, {"b", num(31)}})},
      {"hex overflow stays text", "a=0x" + std::string(300, 'f') + "~t:0x" + std::string(300, 'f') + "=1~",
       rec({{"a", "0x" + std::string(300, 'f')}, {"t", tab({{"0x" + std::string(300, 'f'), num(1)}})}})},
      {"blanks around number", "a= 12 ~b=\t-3.5e2\n~", rec({{"a", num(12)}, {"b", num(-350)}})},
      {"decimal forms", "a=+5~b=-.5e1~c=5.~d=1E+3~", rec({{"a", num(5)}, {"b", num(-5)}, {"c", num(5)}, {"d", num(1000)}})},
      {"not quite numbers stay text", "a=12abc~b=1e~c=0x~d=.~e=0x1G~f= ~g=1 2~",
       rec({{"a", "12abc"}, {"b", "1e"}, {"c", "0x"}, {"d", "."}, {"e", "0x1G"}, {"f", " "}, {"g", "1 2"}})},
      {"inf and nan stay text", "a=inf~b=nan~c=-inf~d=Infinity~e=NAN~",
       rec({{"a", "inf"}, {"b", "nan"}, {"c", "-inf"}, {"d", "Infinity"}, {"e", "NAN"}})},
      {"booleans", "a=true~b=false~c=True~d= true~", rec({{"a", true}, {"b", false}, {"c", "True"}, {"d", " true"}})},
      {"digit sub-keys become numbers", "t:12=a~t:0x10=b~t:true=c~",
       rec({{"t", tab({{Number(12), "a"}, {Number(16), "b"}, {"true", "c"}})}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeRecord(c.file), c.expected);
  }
}

struct WriteCase {
  double value;
  const char* text;
};

// The texts are what 14 significant digits give. 99999999999999 has exactly 14 and stays plain,
// while 1e14 needs a 15th and turns to exponent form. 123456789012345 loses its last digit: it
// lies halfway, and the tie goes to the even 4. At the small end 0.0001 is still plain and 1e-05
// is not.
const WriteCase kWriteCases[] = {
    {12.345, "12.345"},
    {3, "3"},
    {1e-05, "1e-05"},
    {1e14, "1e+14"},
    {100000000000000.0, "1e+14"},
    {99999999999999.0, "99999999999999"},
    {123456789012345.0, "1.2345678901234e+14"},
    {0.0001, "0.0001"},
    {-2.5, "-2.5"},
    {0.1 + 0.2, "0.3"},
    {12.3456789012345678, "12.345678901235"},
    {-1.5e-300, "-1.5e-300"},
};

void expectWriterCases() {
  for (const auto& c : kWriteCases) {
    SCOPED_TRACE(c.text);
    // Puts the number in all three places a number can stand: scalar value, sub-key and element
    // value. For 3 the file must be "x=3~t:3=3~".
    std::string file = encodeRecord(rec({{"x", num(c.value)}, {"t", tab({{Number(c.value), num(c.value)}})}}));
    std::string t = c.text;
    EXPECT_EQ(file, "x=" + t + "~t:" + t + "=" + t + "~");
    Record back = decodeRecord(file);
    // An ASSERT here returns from this helper only, which ends the remaining write cases but not
    // the calling test. It is needed because the lines after it dereference the pointer.
    ASSERT_NE(back.find("x"), nullptr);
    ASSERT_TRUE(back.find("x")->isNumber());
    // Compared with the number its text stands for, not with c.value, since digits past the 14th
    // are gone: 0.1 + 0.2 is written as 0.3 and reads back as 0.3.
    EXPECT_EQ(back.find("x")->number().value(), *parseNumber(t));
  }
}

TEST(SavedRecordReader, EdgeCases) { expectReaderCases(); }

TEST(SavedRecordWriter, NumbersAsPercent14g) {
  expectWriterCases();
  // The cases themselves agree with printf in the C locale.
  for (const auto& c : kWriteCases) {
    char buf[64];
    // snprintf follows the current locale, so this check stays out of expectWriterCases, which
    // also runs under a decimal comma where "12.345" would come out as "12,345".
    std::snprintf(buf, sizeof buf, "%.14g", c.value);
    EXPECT_STREQ(buf, c.text);
  }
}

TEST(SavedRecordWriter, ScalarsAndTables) {
  Record r = rec({{"s", "Simple Start"}, {"b", false}, {"empty", Table{}},
                  {"t", tab({{"one", num(1)}, {"two", true}, {"nested", tab({{"x", num(1)}})}, {"three", "3rd"}})}});
  // An empty table writes nothing; a table inside a table element is left out.
  EXPECT_EQ(encodeRecord(r), "s=Simple Start~b=false~t:one=1~t:two=true~t:three=3rd~");
}

// Keys are looked up through an index beside the elements: after an erase, every key
// behind it must still find its own element, and a key set again goes to the end.
TEST(SavedRecordFields, EraseKeepsTheOrderAndEveryOtherLookup) {
  Record r = rec({{"a", num(1)}, {"b", num(2)}, {"c", num(3)}, {"d", num(4)}});
  EXPECT_TRUE(r.erase("b"));
  // Erasing a key that is already gone, or that never was there, answers false and changes
  // nothing.
  EXPECT_FALSE(r.erase("b"));
  EXPECT_FALSE(r.erase("never"));
  EXPECT_EQ(r.find("b"), nullptr);
  // With "b" gone, "c" and "d" have each moved up one place, so an index still holding the old
  // places would find the wrong element or none. The first entry spells out std::pair so that the
  // list's element type can be deduced.
  for (const auto& [name, value] : {std::pair{"a", 1}, {"c", 3}, {"d", 4}}) {
    SCOPED_TRACE(name);
    ASSERT_NE(r.find(name), nullptr);
    EXPECT_EQ(*r.find(name), num(value));
  }
  // "c" is still there and gets its new value in place, between "a" and "d"; "b" was erased, so
  // setting it appends it after "d".
  r.set("c", num(30));
  r.set("b", num(20));
  EXPECT_EQ(r, rec({{"a", num(1)}, {"c", num(30)}, {"d", num(4)}, {"b", num(20)}}));
  // Erases the first and the last element, the two ends of the shifting that the middle erase
  // above does not cover.
  EXPECT_TRUE(r.erase("a"));
  EXPECT_TRUE(r.erase("b"));
  EXPECT_EQ(r, rec({{"c", num(30)}, {"d", num(4)}}));
}

TEST(SavedRecordTables, NumberKeysByValueAndEraseKeepsEveryOtherLookup) {
  Table t = tab({{Number(0), "zero"}, {std::string("0"), "text"}, {Number(2), "two"}, {Number(3), "three"}});
  // A number key is the same key whatever its spelling; a text key of digits is another.
  ASSERT_NE(t.find(Number(-0.0)), nullptr);
  EXPECT_EQ(*t.find(Number(-0.0)), Value("zero"));
  EXPECT_EQ(*t.find(Number::withText(2, "02")), Value("two"));
  EXPECT_EQ(*t.find(std::string("0")), Value("text"));
  EXPECT_EQ(t.find(std::string("2")), nullptr);

  // Erasing by -0.0 removes the element set under 0, and the next line finds it gone. The text key
  // "0" stays, as the lookup after that shows.
  EXPECT_TRUE(t.erase(Number(-0.0)));
  EXPECT_FALSE(t.erase(Number(0)));
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(*t.find(std::string("0")), Value("text"));
  EXPECT_EQ(*t.find(Number(2)), Value("two"));
  EXPECT_EQ(*t.find(Number(3)), Value("three"));
  // The 0 was erased and so comes back at the end, behind 3, while the 2 was there all along and
  // only changes its value.
  t.set(Number(0), "again");
  t.set(Number(2), "twice");
  EXPECT_EQ(t, tab({{std::string("0"), "text"}, {Number(2), "twice"}, {Number(3), "three"}, {Number(0), "again"}}));
}

// Runs a test under a locale that writes 2.5 as "2,5", set for both the C functions and the C++
// streams, and puts the old ones back afterwards. Where no such locale is installed the test is
// skipped.
class SavedRecordCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null name only asks for the current locale. The answer is copied into a string because
    // later setlocale calls may overwrite the buffer it points to.
    oldC_ = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
      if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
        // std::locale throws for a name the C++ library does not know, even if setlocale took it.
        // Then the C locale alone has the comma, and oldCpp_ still holds the global locale it
        // copied when the fixture was built, so TearDown works either way.
        try {
          oldCpp_ = std::locale::global(std::locale(name));
        } catch (const std::runtime_error&) {
        }
        return;
      }
    }
    // The loop may have switched to a locale that exists but has no decimal comma, so the old one
    // is put back before skipping.
    std::setlocale(LC_ALL, oldC_.c_str());
    GTEST_SKIP() << "no locale with a decimal comma on this machine";
  }
  void TearDown() override {
    std::setlocale(LC_ALL, oldC_.c_str());
    std::locale::global(oldCpp_);
  }

 private:
  std::string oldC_;
  std::locale oldCpp_;
};

// With a comma active, a reader built on strtod would stop at the 12 of "12.345", and a writer
// built on printf would put "12,345" in the file.
TEST_F(SavedRecordCommaLocale, ReaderAndWriterIgnoreLocale) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.3g", 2.5);
  ASSERT_STREQ(buf, "2,5");  // the locale really is active
  expectReaderCases();
  expectWriterCases();
}

// These ids lie above 2^53, where a double no longer holds every whole number, and "%.14g" would
// shorten the first to 1.2345678901235e+16. So a number read from a file has to carry its own text
// along, as a sub-key and as a value alike.
TEST(SavedRecordNumbers, LongDigitTextKeepsItsDigits) {
  const std::string file = "id=12345678901234567~ids:12345678901234567=98765432109876543~";
  Record r = decodeRecord(file);
  const Value* id = r.find("id");
  ASSERT_NE(id, nullptr);
  ASSERT_TRUE(id->isNumber());
  EXPECT_EQ(id->number().text(), "12345678901234567");
  const auto& [key, element] = *r.find("ids")->table().begin();
  EXPECT_EQ(std::get<Number>(key).text(), "12345678901234567");
  EXPECT_EQ(element.number().text(), "98765432109876543");
  EXPECT_EQ(encodeRecord(r), file);
}

TEST(SavedRecordWriter, HostileTextIsCleanedAndBreaksNothingElse) {
  Record written = rec({{"before", num(1)},
                        {"a~b:c=d", "x"},
                        {"note", "x~y:z=w"},
                        {"best_scores", tab({{"a~b:c=d", "v~:=w"}, {"plain", num(7)}})},
                        {"after", num(2)}});
  // What is changed depends on the place. A field name loses all three format characters; a scalar
  // value keeps its equals signs; a sub-key keeps its colons; an element value loses only the
  // tilde. This fits the reader cases above, where a sub-key may hold a colon and an element value
  // may hold both a colon and an equals sign.
  Record expected = rec({{"before", num(1)},
                         {"a-b;c-d", "x"},
                         {"note", "x-y;z=w"},
                         {"best_scores", tab({{"a-b:c-d", "v-:=w"}, {"plain", num(7)}})},
                         {"after", num(2)}});
  EXPECT_EQ(decodeRecord(encodeRecord(written)), expected);
}

// Two keys that differ in memory can become the same key in the file, and then only one may be
// written. The other has to turn up in refused, as the field name or as "table:key".
TEST(SavedRecordWriter, KeysThatWouldMergeAreRefusedNotLost) {
  struct Case {
    const char* name;
    Record record;
    std::string file;
    std::vector<std::string> refused;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A key that needed no cleaning wins over a cleaned one wherever it stands; between two cleaned
  // ones the first wins. Text "12" and number 12 also collide, since both read back as the number
  // 12, and so do " 1" and "1". Empty texts, infinities and NaN are a different matter: they are
  // left out without being listed as refused.
  const Case cases[] = {
      {"cleaned key gives way to a real one", rec({{"=", num(1)}, {"-", num(2)}}), "-=2~", {"="}},
      {"whichever comes first", rec({{"-", num(2)}, {"=", num(1)}}), "-=2~", {"="}},
      {"two cleaned keys: the first stays", rec({{"a=b", num(1)}, {"a~b", num(2)}}), "a-b=1~", {"a~b"}},
      {"cleaned table name", rec({{"a-b", num(5)}, {"a=b", tab({{"k", num(1)}})}}), "a-b=5~", {"a=b"}},
      {"cleaned sub-key", rec({{"t", tab({{"k=", num(1)}, {"k-", num(2)}, {"j", num(3)}})}}), "t:k-=2~t:j=3~", {"t:k="}},
      {"text and number sub-keys read back alike",
       rec({{"t", tab({{"12", "a"}, {Number(12), "b"}, {" 1", "c"}, {"1", "d"}})}}), "t:12=a~t: 1=c~", {"t:12", "t:1"}},
      {"nothing the reader would drop or misread",
       rec({{"e", ""}, {"i", num(inf)}, {"n", num(std::nan(""))}, {"t", tab({{"k", ""}, {Number(inf), num(1)}, {"j", num(-inf)}})},
            {"ok", num(1)}}),
       "ok=1~", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> refused;
    EXPECT_EQ(encodeRecord(c.record, &refused), c.file);
    EXPECT_EQ(refused, c.refused);
  }
}

// Pieces that make the reader and the writer work: the format's own characters, texts
// that almost read as numbers or booleans, numbers too large for a double, saved-game fields.
const std::vector<std::string> kPieces = {
    "~", "~", ":", ":", "=", "=", "a", "k", "x", "-", ";", " ", "1", "01", "12", ".5", "+3", "-0", "1e5", "1e999",
    "0x1f", "0x", "0x" + std::string(300, 'f'), "true", "false", "True", "12345678901234567", "\t",
    "last_stage_played", "best_scores", "nan", "inf"};
// Texts in generated records hold no "nan" or "inf", so that any in the file came from a number.
const size_t kRecordPieces = kPieces.size() - 2;

// Joins between none and maxPieces pieces, so an empty text is among the results. The argument
// pieces limits the choice to the front of kPieces; the default stops short of the last two, "nan"
// and "inf".
std::string randomText(std::mt19937& rng, int maxPieces, size_t pieces = kRecordPieces) {
  std::uniform_int_distribution<size_t> piece(0, pieces - 1);
  int n = std::uniform_int_distribution<int>(0, maxPieces)(rng);
  std::string s;
  for (int i = 0; i < n; ++i) s += kPieces[piece(rng)];
  return s;
}

// One in four results is a boolean, one in four a number and half are text. The numbers include
// infinity and NaN, which the writer has to leave out.
Value randomScalar(std::mt19937& rng) {
  const double numbers[] = {0, -0.0, 3, 12.345, 1e300, -1e-300, 0.1 + 0.2, std::numeric_limits<double>::infinity(),
                            std::nan("")};
  switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: return Value(std::uniform_int_distribution<int>(0, 1)(rng) == 1);
    case 1: return Value(Number(numbers[std::uniform_int_distribution<size_t>(0, std::size(numbers) - 1)(rng)]));
    default: return Value(randomText(rng, 3));
  }
}

// Names and keys are built from few pieces, so empty and repeated ones come up often; a repeated
// name replaces the earlier field. About two fields in three are scalars, the rest tables of up to
// six elements.
Record randomRecord(std::mt19937& rng) {
  Record r;
  int fields = std::uniform_int_distribution<int>(0, 8)(rng);
  for (int f = 0; f < fields; ++f) {
    std::string name = randomText(rng, 2);
    if (std::uniform_int_distribution<int>(0, 2)(rng) > 0) {
      r.set(name, randomScalar(rng));
      continue;
    }
    Table t;
    int elements = std::uniform_int_distribution<int>(0, 6)(rng);
    for (int e = 0; e < elements; ++e) {
      // Number keys from 0 to 20 meet text keys such as "1", "01" or "12", which are other keys in
      // memory but the same key once read back.
      TableKey key = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                         ? TableKey(Number(std::uniform_int_distribution<int>(0, 20)(rng)))
                         : TableKey(randomText(rng, 2));
      t.set(key, randomScalar(rng));
    }
    r.set(name, t);
  }
  return r;
}

// Whatever a file or a record holds, the second save writes what the first did.
TEST(SavedRecordRoundTrip, SecondSaveWritesWhatTheFirstDid) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 rng(20260101);
  for (int i = 0; i < 2000; ++i) {
    std::string file = randomText(rng, 40, kPieces.size());
    // The random file itself is not compared, because one pass may drop empty pieces and merge
    // repeated keys. Only what a first pass has written must stay the same in the second.
    std::string first = encodeRecord(decodeRecord(file));
    ASSERT_EQ(encodeRecord(decodeRecord(first)), first) << "file: " << file;

    // The clock passed in differs, 50 and then 60. If the first pass did not write first_time_use,
    // the second would fill in 60 and the texts would differ.
    std::string data = encodeRecord(SavedData::fromRecord(decodeRecord(file), 50).toRecord());
    ASSERT_EQ(encodeRecord(SavedData::fromRecord(decodeRecord(data), 60).toRecord()), data) << "data.txt: " << file;

    Record record = randomRecord(rng);
    std::string written = encodeRecord(record);
    ASSERT_EQ(encodeRecord(decodeRecord(written)), written) << "record: " << testing::PrintToString(record);
    for (const char* never : {"inf", "nan"})
      EXPECT_EQ(written.find(never), std::string::npos) << "record: " << testing::PrintToString(record);
  }
}

// Gives each test an empty folder of its own and makes it the documents folder, where Save and
// Load look for their files.
class SavedRecordFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/pellimar_saved_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    platform::setDocumentsDir(dir_);
  }
  void TearDown() override {
    // With an error_code remove_all reports a failure there instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string dir_;
};

using SavedDataFiles = SavedRecordFiles;

TEST_F(SavedRecordFiles, SaveThenLoadAndMissingFile) {
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Load("fb.txt").has_value());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No data to load yet.\n");

  // The format does not mark types, so a text made of digits comes back as a number. Its digits
  // survive, which is why the check below reads number().text(), while "v" stays text.
  Record r = rec({{"id", "12345678901234567"}, {"t", tab({{"k", "v"}})}});
  Save(r, "fb.txt");
  auto back = Load("fb.txt");
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->find("id")->number().text(), "12345678901234567");
  EXPECT_EQ(*back->find("t"), Value(tab({{"k", "v"}})));
  EXPECT_TRUE(platform::fileExists(dir_ + "/fb.txt"));
}

// Every score depends on the version: for version 1000000, "Level 5" holds 1000005. A file mixed
// from two saves therefore cannot equal the record rebuilt from its version field. The 2000 levels
// make a save long enough for a kill to land inside one.
Record bigRecord(double version) {
  Table scores;
  for (int i = 0; i < 2000; ++i) scores.set("Level " + std::to_string(i), num(version + i));
  return rec({{"version", num(version)}, {"best_scores", scores}});
}

TEST_F(SavedRecordFiles, KillDuringSaveLeavesAWholeFile) {
  // Makes sure a whole file exists even if the first child is killed before it finishes a save of
  // its own.
  Save(bigRecord(0));
  for (int round = 1; round <= 4; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child saves without end and never gets back into the test code; only the kill stops
      // it. Starting at round * 1e6 keeps the versions of the rounds apart.
      for (double v = round * 1e6;; ++v) Save(bigRecord(v));
    }
    usleep(50 * 1000);
    // SIGKILL cannot be caught, so the child has no chance to finish or tidy up its save. The
    // waitpid after it makes sure that the child is gone before the file is read.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    auto loaded = Load();
    ASSERT_TRUE(loaded.has_value());
    const Value* version = loaded->find("version");
    ASSERT_NE(version, nullptr);
    ASSERT_TRUE(version->isNumber());
    EXPECT_EQ(*loaded, bigRecord(version->number().value())) << "round " << round;
    // The killed save's temporary file is gone once the record has been read.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"data.txt"}) << "round " << round;
  }
}

TEST_F(SavedRecordFiles, RefusedEntryIsNamedOnceAndTheOtherKept) {
  // "=" is cleaned to "-" and gives way to the field really named "-", so each of the two saves
  // below refuses the same entry.
  Record r = rec({{"=", num(1)}, {"-", num(2)}});
  testing::internal::CaptureStderr();
  Save(r, "fb.txt");
  Save(r, "fb.txt");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(*platform::readTextFile(dir_ + "/fb.txt"), "-=2~");
  size_t at = said.find("Not saving \"=\" in fb.txt");
  EXPECT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find("Not saving", at + 1), std::string::npos) << "said more than once: " << said;
}

TEST_F(SavedRecordFiles, SaveNeverWritesThroughALinkAtATemporaryName) {
  const std::string victim = dir_ + "/victim.txt";
  std::ofstream(victim) << "precious";
  // The links stand at names a save might use for its temporary file. Opening one for writing
  // would follow it and overwrite victim.txt.
  for (const char* name : {"data.txt.tmp", "data.txt.tmp-1"})
    std::filesystem::create_symlink(victim, dir_ + "/" + name);
  Save(rec({{"a", num(1)}}));
  EXPECT_EQ(*platform::readTextFile(victim), "precious");
  // Had a link been used as the temporary file and then renamed, data.txt would now be that link.
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ + "/data.txt"));
  EXPECT_EQ(*platform::readTextFile(dir_ + "/data.txt"), "a=1~");

  // Left over from an earlier run: reading the record clears the links, not their target.
  ASSERT_TRUE(Load().has_value());
  // symlink_status looks at the link itself; a plain exists would follow it and answer for the
  // target.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir_ + "/data.txt.tmp")));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir_ + "/data.txt.tmp-1")));
  EXPECT_EQ(*platform::readTextFile(victim), "precious");
}

// Every field differs from its first-run value, so one that is not saved or not read shows up as a
// difference. "2048" is a title that reads back as a number key and must become a text title
// again, and extra holds fields SavedData has no member for.
SavedData fullData() {
  SavedData d;
  d.last_stage_played = 4;
  d.play_music = false;
  d.num_rating_checks = 7;
  d.num_dialog_checks = 2;
  d.last_dialog_time = 1700000000.5;
  d.already_rated = true;
  d.stop_asking_about_rating = true;
  d.first_time_use = 1600000000;
  d.best_scores = {{"Simple Start", 12.345}, {"2048", 31}, {"Rainy Day", 0.5}};
  d.best_stars = {{"Simple Start", 4}, {"2048", 2}, {"Rainy Day", 3}};
  d.extra.set("future_field", "kept");
  d.extra.set("future_table", tab({{"k", num(1)}}));
  return d;
}

TEST_F(SavedDataFiles, RoundTripKeepsEveryField) {
  SavedData d = fullData();
  d.save();
  // The 99 would become first_time_use only if the file had none, so 1600000000 below proves that
  // the value was read.
  SavedData back = SavedData::loadOrCreate(99);
  EXPECT_EQ(encodeRecord(back.toRecord()), encodeRecord(d.toRecord()));
  EXPECT_EQ(back.best_scores, d.best_scores);  // including the digit title "2048"
  EXPECT_EQ(back.first_time_use, 1600000000);
  EXPECT_FALSE(back.play_music);
  EXPECT_EQ(back.extra.find("future_field")->text(), "kept");
}

// Scores and stars are cleaned alike, so a level's two entries still share one title after
// loading: "a~b:c=d" becomes "a-b:c-d" in both maps.
TEST_F(SavedDataFiles, HostileTitleReadsBackCleaned) {
  SavedData d;
  d.best_scores = {{"a~b:c=d", 5}, {"Plain", 6}};
  d.best_stars = {{"a~b:c=d", 3}};
  d.save();
  SavedData back = SavedData::loadOrCreate(0);
  EXPECT_EQ(back.best_scores, (std::map<std::string, double>{{"a-b:c-d", 5}, {"Plain", 6}}));
  EXPECT_EQ(back.best_stars, (std::map<std::string, double>{{"a-b:c-d", 3}}));
}

TEST_F(SavedDataFiles, LoadOrCreateOnEmptyFolderWritesDefaultsAtOnce) {
  testing::internal::CaptureStdout();
  SavedData d = SavedData::loadOrCreate(1234.5);  // a windowed run's clock has fractions
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "No data to load yet.\n");
  EXPECT_EQ(d.first_time_use, 1234);
  EXPECT_TRUE(d.play_music);
  EXPECT_TRUE(d.best_scores.empty());

  // Nothing here called save, so the file can only come from loadOrCreate. The two best tables are
  // missing from the text because an empty table writes nothing.
  auto text = platform::readTextFile(dir_ + "/data.txt");
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text,
            "last_stage_played=0~play_music=true~num_rating_checks=0~num_dialog_checks=0~"
            "last_dialog_time=0~already_rated=false~stop_asking_about_rating=false~"
            "first_time_use=1234~");
}

// What stands where the file should be, in enough detail to see any change to it.
std::string describe(const std::string& path) {
  struct stat st {};
  // lstat describes a link itself and does not follow it, so a link to a device is told from what
  // it points to.
  if (lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  std::ostringstream s;
  // The contents are not read, since the file may not be readable. A save that puts a new file in
  // place shows as another inode, and one that writes into the old file shows in its size or time.
  s << (S_ISDIR(st.st_mode) ? "folder" : "file") << " inode " << st.st_ino << " size " << st.st_size << " mode "
    << (st.st_mode & 07777) << " changed " << st.st_mtim.tv_sec << "." << st.st_mtim.tv_nsec;
  return s.str();
}

// Loads the record and saves a new best twice, as the user nobody when asked (root could
// read any file); true when memory then held the first-run values.
bool loadAndSaveTwice(bool asNobody) {
  // The comparison comes before the new best is set, while memory still holds just what
  // loadOrCreate gave. The second save is there to show that the message on stderr is not
  // repeated.
  auto run = [] {
    SavedData d = SavedData::loadOrCreate(1234.5);
    bool firstRun = encodeRecord(d.toRecord()) == encodeRecord(SavedData::fromRecord(Record{}, 1234.5).toRecord());
    d.best_scores["Simple Start"] = 2;
    d.save();
    d.save();
    return firstRun;
  };
  if (!asNobody) return run();
  pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user has changed, the process may no longer change its group.
    // Exit code 3 keeps a failure here apart from the 1 of a wrong result, though the parent takes
    // both as false.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    // _exit leaves without running the test program's own clean-up a second time in the child.
    // What the child said on stderr still reaches the parent's capture, because the redirected
    // descriptor is inherited.
    _exit(run() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SavedDataFiles, UnreadableRecordIsNeverSavedOver) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> make;
    bool unreadableByPermission = false;
  };
  auto file = [](const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
  // Each row fails to be a readable record in its own way, and some could also hang a careless
  // reader: opening a FIFO waits for a writer, and /dev/zero never ends. The last one starts with
  // a good entry but is longer than kLargestRecordFile.
  const Case cases[] = {
      {"no read permission",
       [&](const std::string& p) {
         file(p, "best_scores:Simple Start=3~");
         chmod(p.c_str(), 0);
       },
       true},
      {"a folder",
       [&](const std::string& p) {
         std::filesystem::create_directory(p);
         file(p + "/inside", "x");
       }},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }},
      {"a link to /dev/zero", [](const std::string& p) { std::filesystem::create_symlink("/dev/zero", p); }},
      {"larger than a record file may be",
       [&](const std::string& p) { file(p, "best_scores:Simple Start=3~" + std::string(kLargestRecordFile, 'x')); }},
  };
  int row = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir_ + "/row" + std::to_string(++row);
    // Nothing in the test itself creates the row's folder, so the make functions rely on it being
    // there after this call.
    platform::setDocumentsDir(folder);
    const std::string path = folder + "/data.txt";
    c.make(path);
    // Root can read a file of mode 0, so the permission row would show nothing when the tests run
    // as root; only then is the work handed to a child without those rights.
    const bool asNobody = c.unreadableByPermission && geteuid() == 0;
    if (asNobody) {  // nobody may pass through and write in the folder, but not read the file
      // mkdtemp makes a folder only its owner can enter. 0711 lets others pass through, and 0777
      // lets them write, so that an unchanged file is not merely the result of a folder closed to
      // writing.
      chmod(dir_.c_str(), 0711);
      chmod(folder.c_str(), 0777);
    }
    const std::string before = describe(path);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(loadAndSaveTwice(asNobody)) << "first-run values in memory";
    std::string said = testing::internal::GetCapturedStderr();

    EXPECT_EQ(describe(path), before);
    // The message must come once although two saves follow the load; the second search starts just
    // past the first find.
    size_t at = said.find("Cannot read data.txt");
    EXPECT_NE(at, std::string::npos) << said;
    EXPECT_EQ(said.find("Cannot read", at + 1), std::string::npos) << "said more than once: " << said;
  }
}

struct FillCase {
  const char* name;
  std::string file;
  SavedData expected;
};

// What fromRecord is expected to give for an empty record at that time: the member defaults, with
// the clock as the time of first use.
SavedData defaultsAt(double now) {
  SavedData d;
  d.first_time_use = now;
  return d;
}

template <typename F>
SavedData with(F change) {
  // The 50 has to match the time that the test below passes to fromRecord, or each case without a
  // first_time_use of its own would fail.
  SavedData d = defaultsAt(50);
  change(d);
  return d;
}

TEST(SavedDataFromRecord, FillsMissingAndWrongTypedFields) {
  // In the row of wrong types, "yes" and "soon" are text, true is no stage number and a plain 5 is
  // no table. Each counts as missing and gets its default, and none of them is carried along in
  // extra.
  const FillCase cases[] = {
      {"empty record", "", defaultsAt(50)},
      {"one field", "play_music=false~", with([](SavedData& d) { d.play_music = false; })},
      {"first_time_use kept", "first_time_use=10~num_dialog_checks=3~",
       with([](SavedData& d) { d.first_time_use = 10; d.num_dialog_checks = 3; })},
      {"wrong types are missing", "play_music=yes~last_stage_played=true~first_time_use=soon~best_scores=5~",
       defaultsAt(50)},
      {"unknown fields kept", "x=1~y:k=v~",
       with([](SavedData& d) { d.extra = rec({{"x", num(1)}, {"y", tab({{"k", "v"}})}}); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedData d = SavedData::fromRecord(decodeRecord(c.file), 50);
    EXPECT_EQ(d.toRecord(), c.expected.toRecord());
  }
}

TEST(SavedDataNumbers, WholeWithinBounds) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    long long whole;
  };
  // Fractions are cut towards zero, 3.9 to 3 and -0.5 to 0, and values outside the range take the
  // nearer bound, infinities included. NaN, which has no nearer bound, gives 0.
  for (const Case& c : {Case{3, 3}, Case{3.9, 3}, Case{-0.5, 0}, Case{7, 6}, Case{1e300, 6}, Case{-1e300, 0},
                        Case{inf, 6}, Case{-inf, 0}, Case{std::nan(""), 0}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(wholeWithin(c.value, 0, 6), c.whole);
  }
  // The largest long long has no exact double, and converting a double beyond it is undefined, so
  // the bound has to be applied before the conversion.
  EXPECT_EQ(wholeWithin(1e300, 0, std::numeric_limits<long long>::max()), std::numeric_limits<long long>::max());
}

// A best that is not a number is no best for the game's rules, yet goes back to the file
// as it was; a number the game has not changed keeps its digits.
TEST(SavedDataFromRecord, BestsGoBackAsReadUntilTheGameChangesThem) {
  struct Case {
    const char* name;
    std::string file;
    std::map<std::string, double> scores, stars;
  };
  // The maps hold what the game may count with, while the file text has to come back letter for
  // letter: "007" counts as 7 and "31.50" as 31.5, yet both are written as they were read.
  const Case cases[] = {
      {"text", "best_scores:A=abc~best_stars:A=true~", {}, {}},
      {"digits, then text", "best_scores:A=12abc~", {}, {}},
      {"digits with a leading zero", "best_scores:A=007~best_stars:A=04~", {{"A", 7}}, {{"A", 4}}},
      {"more digits than a double holds", "best_scores:A=12345678901234567~", {{"A", 12345678901234567.0}}, {}},
      {"digit title", "best_scores:2048=31.50~best_scores:B=fast~best_scores:C=3~", {{"2048", 31.5}, {"C", 3}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedData d = SavedData::fromRecord(decodeRecord(c.file), 50);
    EXPECT_EQ(d.best_scores, c.scores);
    EXPECT_EQ(d.best_stars, c.stars);
    std::string written = encodeRecord(d.toRecord());
    // Searched for as a part of the text, because toRecord also writes the ordinary fields with
    // their defaults.
    EXPECT_NE(written.find(c.file), std::string::npos) << written;
  }
  // A new best replaces the text; levels passed for the first time follow the others.
  SavedData d = SavedData::fromRecord(decodeRecord("best_scores:A=abc~best_scores:B=007~"), 50);
  d.best_scores["A"] = 12.5;
  d.best_scores["C"] = 3;
  std::string written = encodeRecord(d.toRecord());
  EXPECT_NE(written.find("best_scores:A=12.5~best_scores:B=007~best_scores:C=3~"), std::string::npos) << written;
}

}  // namespace
}  // namespace pellimar
