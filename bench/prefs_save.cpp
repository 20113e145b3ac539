// What the store's crash-safe Save costs over the bare minimum a durable replace needs: the same
// bytes written to a temp file, fsynced, renamed over the target, and the directory fsynced.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/ratio_reporter.h"
#include "platform/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;

// Next to the binary rather than in /tmp, which is often a tmpfs where fsync costs nothing.
fs::path MakeBenchDir() {
  std::string pattern = (fs::canonical("/proc/self/exe").parent_path() / "prefs-bench-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// A store shaped like the game's: the key catalogue plus unlocked characters, about 50 keys.
void FillStore() {
  PlayerPrefs::SetInt("UnlockedLevel", 7);
  PlayerPrefs::SetInt("Mission", 3);
  PlayerPrefs::SetInt("TotalCoinsEarned", 123456);
  PlayerPrefs::SetInt("FirstTimeEntry", 1);
  PlayerPrefs::SetInt("consetGDPR", 1);
  PlayerPrefs::SetFloat("SoundLevel", 0.75f);
  PlayerPrefs::SetFloat("MusicLevel", 0.4f);
  for (int i = 0; i < 40; ++i) PlayerPrefs::SetInt(fmt::format("UnlockedCharacter{}", i), i % 2);
  for (int i = 0; i < 3; ++i) {
    PlayerPrefs::SetString(fmt::format("LastScreen{}", i), "CharacterSelection");
  }
}

void WriteAllOrDie(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) throw std::runtime_error("write failed");
    done += static_cast<size_t>(n);
  }
}

void RawDurableReplace(const fs::path& dir, const std::string& bytes) {
  const fs::path temp = dir / "raw.json.tmp";
  const fs::path target = dir / "raw.json";
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  WriteAllOrDie(fd, bytes);
  fsync(fd);
  close(fd);
  rename(temp.c_str(), target.c_str());
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(dirFd);
  close(dirFd);
}

std::string ReadAll(const fs::path& file) {
  std::string bytes;
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr) throw std::runtime_error("cannot read " + file.string());
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes.append(buffer, n);
  std::fclose(stream);
  return bytes;
}

// Both writes run in every iteration, one after the other, so that they meet the same disk and
// the same machine load; run back to back as separate benchmarks the ratio mostly measured noise.
// The iteration time is the Save alone; the ratio is Save over the raw write + fsync + rename +
// directory fsync.
void BM_PrefsSaveVsRawWrite(benchmark::State& state) {
  const fs::path dir = MakeBenchDir();
  PlayerPrefs::Open(dir);
  FillStore();
  PlayerPrefs::Save();
  const std::string bytes = ReadAll(dir / "prefs.json");
  Interleaved sides;
  int counter = 0;
  for (auto _ : state) {
    PlayerPrefs::SetInt("TotalCoinsEarned", ++counter);
    state.SetIterationTime(sides.Measured([] { PlayerPrefs::Save(); }));
    sides.Baseline([&] { RawDurableReplace(dir, bytes); });
  }
  PlayerPrefs::Close();
  fs::remove_all(dir);
  state.counters["bytes"] = static_cast<double>(bytes.size());
  sides.Report(state, 1.5);
}

BENCHMARK(BM_PrefsSaveVsRawWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunWithRatios(argc, argv);
}
