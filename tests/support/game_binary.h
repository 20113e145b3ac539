// Runs the game binary as a player runs it: an argument vector (no shell between), the test's
// environment with the changes asked for, nothing on standard input, and what it printed kept.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/scratch_dir.h"

extern char** environ;

namespace testsupport {

struct GameRun {
  int exitCode = -1;  // -1 when the game did not exit by itself (a signal ended it)
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string out;    // standard output; with Streams::Merged, standard error too, interleaved
  std::string err;    // standard error, with Streams::Apart
};

enum class Streams { Merged, Apart };

struct GameLaunch {
  std::vector<std::string> arguments = {};
  // Variables to set, or to remove when the value is empty (std::nullopt).
  std::map<std::string, std::optional<std::string>> environment = {};
  Streams streams = Streams::Merged;
  // Seconds the game may run before it is killed (SIGKILL); 0 waits for as long as it runs.
  int timeLimit = 0;
};

// The words of `text` split at spaces, for tables of command lines that need no quoting.
inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

inline GameRun RunGame(const GameLaunch& launch) {
  const ScratchDir streams("game-run");
  const std::string outPath = (streams / "stdout").string();
  const std::string errPath = (streams / "stderr").string();

  std::vector<std::string> variables;
  for (char** entry = environ; *entry; ++entry) {
    const std::string variable = *entry;
    if (!launch.environment.contains(variable.substr(0, variable.find('='))))
      variables.push_back(variable);
  }
  for (const auto& [name, value] : launch.environment)
    if (value) variables.push_back(name + "=" + *value);

  std::vector<char*> argv{const_cast<char*>(NIGHTCAMP_GAME_BINARY)};
  for (const std::string& argument : launch.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (launch.streams == Streams::Merged)
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  GameRun run;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": " << strerror(spawned);
    return run;
  }
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(launch.timeLimit);
  for (;;) {
    const pid_t ended = waitpid(pid, &status, launch.timeLimit > 0 ? WNOHANG : 0);
    if (ended == pid || (ended < 0 && errno != EINTR)) break;
    if (ended == 0 && std::chrono::steady_clock::now() >= deadline) kill(pid, SIGKILL);
    if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  run.out = ReadFile(outPath);
  if (launch.streams == Streams::Apart) run.err = ReadFile(errPath);
  return run;
}

// The common case: these arguments, this test's environment, both streams in `out`.
inline GameRun RunGame(std::vector<std::string> arguments) {
  return RunGame(GameLaunch{.arguments = std::move(arguments)});
}

}  // namespace testsupport
