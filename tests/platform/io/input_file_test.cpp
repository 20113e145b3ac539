// The reader of outside files: only regular files within their cap, JSON that the parser would
// mishandle refused with its line and column, and excerpts that keep messages short.
#include "platform/io/input_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Exercises the path from a file on disk to a short error message: ReadInputFile decides whether a
// path may be read, ParseInputJson accepts or refuses text, and Excerpt trims what a message
// quotes. Each part runs from a table or a list of literal values. The file tests work in a
// temporary directory of their own that is removed afterwards.
struct JsonCase {
  std::string name;
  std::string text;
  std::string error;  // empty when the text must parse
};

TEST(ParseInputJson, RefusesWhatTheParserWouldMishandleSayingWhere) {
  // Lines and columns count from 1 and point at the start of the offending token: in "{} []" the
  // second value begins at column 4, and of 65 opening brackets the last is at column 65. The NUL
  // is appended as a char because a string literal would end there.
  const JsonCase cases[] = {
      {"plain object", R"({"a": [1, 2.5, "x\"]["]})", ""},
      {"64 levels", std::string(64, '[') + std::string(64, ']'), ""},
      {"65 levels", std::string(65, '[') + std::string(65, ']'),
       "line 1, column 65: nested more than 64 levels deep"},
      {"brackets inside strings do not count", "[\"" + std::string(100, '[') + "\"]", ""},
      {"number beyond a double", "{\n  \"a\": 1e400\n}", "line 2, column 8: a number out of range"},
      {"negative number beyond a double", "[-1e400]", "line 1, column 2: a number out of range"},
      {"400 digits", "[" + std::string(400, '9') + "]", "line 1, column 2: a number out of range"},
      {"tiny number is zero, not an error", "[1e-400]", ""},
      {"NUL ends nothing", std::string("{}") + '\0' + "{{{", "line 1, column 3: a NUL byte"},
      {"trailing value", "{} []", "line 1, column 4: syntax error while parsing value"},
      {"syntax error on line 3", "{\n\"a\": 1,\n\"b\": tru }", "line 3, column 6: syntax error"},
      {"unterminated long string", "[\"" + std::string(100000, 's'),
       "syntax error while parsing value"},
  };
  for (const JsonCase& c : cases) {
    // A successful parse has an empty message, so one string serves both outcomes.
    std::string error = ParseInputJson(c.text).GetStatus().Message();
    if (c.error.empty()) {
      EXPECT_EQ(error, "") << c.name;
    } else {
      EXPECT_THAT(error, HasSubstr(c.error)) << c.name;
      // The limit matters for the 100000-character string, which must not be echoed whole.
      EXPECT_LT(error.size(), 250u) << c.name << ": " << error;
    }
  }
}

TEST(Excerpt, KeepsAtMostEightyCharactersOnOneLineWithoutCuttingACharacter) {
  EXPECT_EQ(Excerpt("short"), "short");
  EXPECT_EQ(Excerpt(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(Excerpt(std::string(81, 'a')), std::string(80, 'a') + "...");
  // The explicit length of 5 carries the NUL and the "c" after it into the string.
  EXPECT_EQ(Excerpt(std::string("a\nb\0c", 5)), "a\\x0Ab\\x00c");
  // 80 two-byte characters fit whole; the 81st is left out.
  std::string umlauts;
  for (int i = 0; i < 81; ++i) umlauts += "\xC3\xBC";
  EXPECT_EQ(Excerpt(umlauts), umlauts.substr(0, 160) + "...");
  // The opening quote counts towards the 80 characters, leaving room for 79 letters; the closing
  // quote is cut off.
  EXPECT_EQ(ExcerptJson(nlohmann::json(std::string(1000, 'x'))),
            "\"" + std::string(79, 'x') + "...");
}

class ReadInputFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so it needs a writable string that ends in them.
    std::string pattern = (fs::path(testing::TempDir()) / "input-file-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReadInputFileTest, ReadsOnlyRegularFilesWithinTheCap) {
  std::ofstream(dir_ / "ok.txt") << "hello";
  // One byte over the cap of 1024 that the reads below pass.
  std::ofstream(dir_ / "big.txt") << std::string(1025, 'b');
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader without a type
  // check would hang here.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "zero");
  fs::create_symlink(dir_ / "ok.txt", dir_ / "link");
  struct Case {
    std::string name;
    std::optional<std::string> text;  // read, or empty when there is no file
    std::string error;                // when it is refused
  };
  // A symbolic link is judged by its target: "link" reads as ok.txt, while "zero" is refused as a
  // device.
  const Case cases[] = {
      {"ok.txt", "hello", ""},
      {"link", "hello", ""},
      {"missing", std::nullopt, ""},
      {"big.txt", std::nullopt, "it is larger than the 1024 bytes allowed"},
      {"fifo", std::nullopt, "it is a FIFO, not a regular file"},
      {"zero", std::nullopt, "it is a character device, not a regular file"},
      {".", std::nullopt, "it is a directory, not a regular file"},
  };
  // There are three outcomes: a refusal is a failed result with a status, a missing file is a
  // successful result holding no text, and a readable file holds its text.
  for (const Case& c : cases) {
    auto read = ReadInputFile(dir_ / c.name, 1024);
    if (!c.error.empty()) {
      ASSERT_FALSE(read) << c.name;
      EXPECT_EQ(read.GetStatus().What(), c.error) << c.name;
      EXPECT_EQ(read.GetStatus().Where(), (dir_ / c.name).string()) << c.name;
    } else {
      ASSERT_TRUE(read) << c.name << ": " << read.GetStatus();
      EXPECT_EQ(*read, c.text) << c.name;
    }
  }
}
}  // namespace
