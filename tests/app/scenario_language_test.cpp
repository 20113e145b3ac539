// The verb and predicate tables: each descriptor's example line parses to that descriptor, its
// usage text is what a wrong argument count shows, and --help-scenario and the language's
// document list every one.
#include "app/scenario_language.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/game_binary.h"

namespace {
// The words of an example line, quoted words kept whole (examples use no escapes).
std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    size_t end = line[i] == '"' ? line.find('"', i + 1) + 1 : line.find(' ', i);
    if (end == 0 || end == std::string_view::npos) end = line.size();
    words.emplace_back(line.substr(i, end - i));
    i = end;
  }
  return words;
}

std::string FirstWords(const std::vector<std::string>& words, size_t count) {
  std::string line;
  for (size_t i = 0; i < count && i < words.size(); ++i) line += (i ? " " : "") + words[i];
  return line;
}

size_t NameWords(std::string_view name) {
  return WordsOf(name).size();
}

std::string UsageError(std::string_view usage) {
  return "s.scn:1: wrong number of arguments: usage is `" + std::string(usage) + "`";
}

// A line one word short of the fewest the descriptor takes, and one word beyond the most, are
// refused with its usage.
void ExpectArityBounds(const std::string& prefix, std::string_view example, std::string_view name,
                       const Arity& arity, std::string_view usage) {
  std::vector<std::string> words = WordsOf(example);
  size_t named = NameWords(name);
  // The usage shows the arity: a word in [brackets] is optional.
  std::vector<std::string> shown = WordsOf(usage);
  size_t optional = static_cast<size_t>(
      std::count_if(shown.begin(), shown.end(), [](const auto& w) { return w[0] == '['; }));
  EXPECT_EQ(shown.size() - optional, named + arity.min) << usage;
  if (arity.max != Arity::kAny) {
    EXPECT_EQ(shown.size(), named + arity.max) << usage;
  }
  if (arity.min > 0) {
    EXPECT_EQ(ParseScenario("s.scn", prefix + FirstWords(words, named + arity.min - 1))
                  .GetStatus()
                  .Message(),
              UsageError(usage))
        << example;
  }
  if (arity.max != Arity::kAny) {
    std::string line = prefix + std::string(example);
    for (size_t count = words.size(); count <= named + arity.max; ++count) line += " 1";
    EXPECT_EQ(ParseScenario("s.scn", line).GetStatus().Message(), UsageError(usage)) << line;
  }
}

TEST(ScenarioLanguage, EveryVerbsExampleParsesToItAndAWrongCountShowsItsUsage) {
  for (const VerbEntry& verb : ScenarioVerbs()) {
    Result<Script> parsed = ParseScenario("s.scn", std::string(verb.example));
    ASSERT_EQ(parsed.GetStatus().Message(), "") << verb.example;
    ASSERT_EQ(parsed->commands.size(), 1u) << verb.example;
    EXPECT_EQ(parsed->commands[0].verb, &verb) << verb.example;
    EXPECT_EQ(WordsOf(verb.example)[0], WordsOf(verb.name)[0]);
    ExpectArityBounds("", verb.example, verb.name, verb.arity, verb.usage);
  }
}

TEST(ScenarioLanguage, EveryPredicatesExampleParsesToItAndAWrongCountShowsItsUsage) {
  for (const PredicateEntry& check : ScenarioPredicates()) {
    Result<Script> parsed = ParseScenario("s.scn", "expect " + std::string(check.example));
    ASSERT_EQ(parsed.GetStatus().Message(), "") << check.example;
    ASSERT_EQ(parsed->commands.size(), 1u) << check.example;
    EXPECT_EQ(parsed->commands[0].predicate.check, &check) << check.example;
    ExpectArityBounds("expect ", check.example, check.name, check.arity, check.usage);
  }
}

TEST(ScenarioLanguage, HelpListsEveryCommandAndPredicateWithItsUsageAndMeaning) {
  testsupport::GameRun run = testsupport::RunGame({"--help-scenario"});
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  auto listed = [&](std::string_view usage, std::string_view summary) {
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string start = "  " + std::string(usage);
      if (lines[i] != start && lines[i].rfind(start + " ", 0) != 0) continue;
      // The meaning follows on the same line or, for a long usage, on the next.
      return lines[i].find(summary) != std::string::npos ||
             (i + 1 < lines.size() && lines[i + 1].find(summary) != std::string::npos);
    }
    return false;
  };
  for (const VerbEntry& verb : ScenarioVerbs())
    EXPECT_TRUE(listed(verb.usage, verb.summary)) << verb.usage;
  for (const PredicateEntry& check : ScenarioPredicates())
    EXPECT_TRUE(listed(check.usage, check.summary)) << check.usage;
}

TEST(ScenarioLanguage, EveryCommandAndPredicateIsDocumented) {
  std::ifstream file(std::string(NIGHTCAMP_SOURCE_DIR) + "/docs/scenarios.md");
  ASSERT_TRUE(file) << "docs/scenarios.md";
  std::stringstream document;
  document << file.rdbuf();
  for (const VerbEntry& verb : ScenarioVerbs())
    EXPECT_NE(document.str().find("`" + std::string(verb.name)), std::string::npos) << verb.name;
  for (const PredicateEntry& check : ScenarioPredicates())
    EXPECT_NE(document.str().find("`" + std::string(check.name)), std::string::npos) << check.name;
}
}  // namespace
