/*
 * Keeps typed key-value pairs in a map in memory and mirrors them to one JSON file. Setters change
 * the map and mark it dirty; Tick hands a copy to the writer thread once the first unsaved change
 * is a second old, while Save, Close and the signal watcher write on their own thread. Both routes
 * end in WriteSnapshot, where a sequence number decides whether a copy is still newer than the
 * file. Store::mutex guards the map, the Writer's mutex the handover and fileMutex the file; where
 * two are held together, Store::mutex is taken first.
 */
#include "platform/prefs/prefs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <variant>

#include "platform/app/data_dir.h"
#include "platform/io/input_file.h"
#include "platform/log/log.h"

namespace {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value>;

constexpr double kAutosaveDelay = 1.0;
// Frame times are sums of frame durations; sixty frames of 1/60 s may add up to a hair under 1.
constexpr double kTimeTolerance = 1e-9;
constexpr const char* kFileName = "prefs.json";
constexpr const char* kTempFileName = "prefs.json.tmp";

// A full copy of the values, numbered in the order the copies are taken. Numbers start at 1, so
// the first copy beats the initial writtenSequence of 0.
struct Snapshot {
  uint64_t sequence = 0;
  Values values;
};

// ---- The file format ------------------------------------------------------------------------

nlohmann::json FloatToJson(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return static_cast<double>(value);
}

// All three sections are written even when empty, and the map is sorted by key, so equal stores
// give equal bytes.
std::string Serialize(const Values& values) {
  nlohmann::json file = {{"floats", nlohmann::json::object()},
                         {"ints", nlohmann::json::object()},
                         {"strings", nlohmann::json::object()}};
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value)) {
      file["ints"][key] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
      file["floats"][key] = FloatToJson(*f);
    } else {
      file["strings"][key] = std::get<std::string>(value);
    }
  }
  return file.dump(2) + "\n";
}

// The JSON library keeps non-negative integers as unsigned, so 3000000000 is compared as uint64_t
// with 2147483647 and refused, and a value beyond int64_t cannot wrap to a negative one first. A
// number written as 1.0 counts as floating point and is refused too.
bool FitsInt(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
  }
  if (!value.is_number_integer()) return false;
  int64_t number = value.get<int64_t>();
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

// The reverse of FloatToJson, but whole numbers are accepted as well: 1 loads as 1.0f.
std::optional<float> FloatFromJson(const nlohmann::json& value) {
  if (value.is_number()) {
    double number = value.get<double>();
    // Checked while still a double: 1e39 lies beyond float's largest value, about 3.4e38, and
    // casting it would be undefined.
    if (std::abs(number) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(number);
  }
  if (value == "NaN") return std::numeric_limits<float>::quiet_NaN();
  if (value == "Infinity") return std::numeric_limits<float>::infinity();
  if (value == "-Infinity") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// All or nothing: one bad entry rejects the whole text. A section may be absent, so {} gives an
// empty store.
Result<Values> Parse(const std::string& text) {
  Values values;
  Result<nlohmann::json> parsed = ParseInputJson(text);
  if (!parsed) {
    return Status::Error(fmt::format("it is not valid JSON ({})", parsed.GetStatus().Message()));
  }
  const nlohmann::json& file = *parsed;
  if (!file.is_object()) {
    return Status::Error(
        fmt::format("expected an object with the sections \"ints\", \"floats\" "
                    "and \"strings\" at the top level, found {}",
                    file.type_name()));
  }
  for (const auto& [section, entries] : file.items()) {
    if (section != "ints" && section != "floats" && section != "strings") {
      return Status::Error(
          fmt::format("unknown section \"{}\", expected only \"ints\", \"floats\" and \"strings\"",
                      Excerpt(section)));
    }
    if (!entries.is_object()) {
      return Status::Error(fmt::format("section \"{}\" should be an object, found {}", section,
                                       entries.type_name()));
    }
    for (const auto& [key, value] : entries.items()) {
      // The sections share one map, so a key found here came from an earlier section. Accepting it
      // would let the reading order pick its type.
      if (values.contains(key)) {
        return Status::Error(
            fmt::format("key \"{}\" appears in more than one section", Excerpt(key)));
      }
      if (section == "ints") {
        if (!FitsInt(value)) {
          return Status::Error(fmt::format("\"ints\".\"{}\" is {}, expected a 32-bit integer",
                                           Excerpt(key), ExcerptJson(value)));
        }
        values[key] = value.get<int>();
      } else if (section == "floats") {
        std::optional<float> number = FloatFromJson(value);
        if (!number) {
          return Status::Error(fmt::format("\"floats\".\"{}\" is {}, expected a 32-bit float",
                                           Excerpt(key), ExcerptJson(value)));
        }
        values[key] = *number;
      } else {
        if (!value.is_string()) {
          return Status::Error(fmt::format("\"strings\".\"{}\" is {}, expected a string",
                                           Excerpt(key), ExcerptJson(value)));
        }
        values[key] = value.get<std::string>();
      }
    }
  }
  return values;
}

nlohmann::json ValueToJson(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return *i;
  if (const float* f = std::get_if<float>(&value)) return FloatToJson(*f);
  return std::get<std::string>(value);
}

// ---- Disk -----------------------------------------------------------------------------------

std::string Errno(const char* what, const std::filesystem::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

// Replaces dir/prefs.json with `bytes` so that a crash leaves the old file or the new one.
bool WriteAtomically(const std::filesystem::path& dir, const std::string& bytes,
                     std::string& error) {
  // The temp file sits beside the target because rename cannot cross filesystems. O_TRUNC clears
  // whatever an interrupted write left behind.
  const std::filesystem::path temp = dir / kTempFileName;
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Errno("cannot create", temp);
    return false;
  }
  size_t written = 0;
  // write may take fewer bytes than asked, so each pass continues from the offset reached. EINTR
  // means nothing was written and the same call is repeated.
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The message is built before close, which may change errno.
      error = Errno("cannot write", temp);
      close(fd);
      return false;
    }
    written += static_cast<size_t>(n);
  }
  // The bytes must be on disk before the rename; otherwise a power cut could leave the final name
  // on incomplete contents.
  if (fsync(fd) != 0) {
    error = Errno("cannot sync", temp);
    close(fd);
    return false;
  }
  close(fd);
  const std::filesystem::path target = dir / kFileName;
  if (rename(temp.c_str(), target.c_str()) != 0) {
    error = Errno("cannot rename over", target);
    return false;
  }
  // Without this the rename itself may not survive a power cut.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    error = Errno("cannot open", dir);
    return false;
  }
  bool synced = fsync(dirFd) == 0;
  if (!synced) error = Errno("cannot sync", dir);
  close(dirFd);
  // False here means the new file is already in place but may not last. The caller treats it as a
  // failed save, so the write is tried again.
  return synced;
}

// Serialises file writes from the main thread and the writer, and drops stale copies.
std::mutex fileMutex;
uint64_t writtenSequence = 0;  // guarded by fileMutex
std::atomic<bool> lastWriteFailed = false;

void WriteSnapshot(const std::filesystem::path& dir, uint64_t sequence, const std::string& bytes) {
  std::lock_guard lock(fileMutex);
  // If autosave copy 7 is still waiting when Save writes copy 8, the writer later arrives with 7,
  // finds 7 <= 8 and drops it instead of putting older values back.
  if (sequence <= writtenSequence) return;
  std::string error;
  if (WriteAtomically(dir, bytes, error)) {
    writtenSequence = sequence;
    lastWriteFailed = false;
    return;
  }
  // One line per run of failures: a full disk would otherwise log every second.
  if (!lastWriteFailed.exchange(true)) {
    Debug::LogError(fmt::format("PlayerPrefs: saving failed, will retry: {}", error));
  }
}

std::string CorruptTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves a bad file out of the way so that it is kept for inspection and never overwritten.
void MoveAside(const std::filesystem::path& file, const std::string& reason) {
  std::string base = file.string() + ".corrupt-" + CorruptTimestamp();
  std::string aside = base;
  std::error_code exists;
  // rename silently replaces an existing target, so a second bad file within the same second gets
  // the suffix -1, the next one -2.
  for (int n = 1; std::filesystem::exists(aside, exists); ++n)
    aside = fmt::format("{}-{}", base, n);
  if (rename(file.c_str(), aside.c_str()) != 0) {
    Debug::LogWarning(fmt::format(
        "PlayerPrefs: {} is not a valid preference file: {}; could not move it aside ({}), "
        "starting with an empty store",
        file.string(), reason, std::strerror(errno)));
    return;
  }
  Debug::LogWarning(fmt::format(
      "PlayerPrefs: {} is not a valid preference file: {}; moved it to {} and started with an "
      "empty store",
      file.string(), reason, aside));
}

Values Load(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / kFileName;
  Result<std::optional<std::string>> text = ReadInputFile(file, kPrefsFileLimit);
  // A file we cannot read is still someone's progress: keep it rather than overwrite it.
  if (!text) {
    MoveAside(file, text.GetStatus().What());
    return {};
  }
  // An empty inner optional is not an error: the store starts empty and nothing is moved aside.
  if (!*text) return {};
  Result<Values> parsed = Parse(**text);
  if (!parsed) {
    MoveAside(file, parsed.GetStatus().What());
    return {};
  }
  return std::move(*parsed);
}

// ---- The writer thread ----------------------------------------------------------------------

class Writer {
 public:
  // A store still open when the process exits must not leave a joinable thread behind.
  ~Writer() { Stop(); }

  // Needs a stopped writer, because assigning over a joinable std::thread terminates the process.
  // dir_ is set before the thread starts, so Run can read it without the lock.
  void Start(std::filesystem::path dir) {
    dir_ = std::move(dir);
    stopping_ = false;
    thread_ = std::thread([this] { Run(); });
  }

  // A newer copy replaces one still waiting: only the latest state needs to reach the disk.
  void Hand(Snapshot snapshot) {
    {
      std::lock_guard lock(mutex_);
      pending_ = std::move(snapshot);
    }
    wake_.notify_one();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    // Both conditions count: pending_ is already empty while its copy is being written, and only
    // busy_ shows that. Returns at once if nothing was handed over.
    idle_.wait(lock, [this] { return !pending_ && !busy_; });
  }

  // Finishes a copy already handed over, then ends the thread.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    // Joined after the lock is released, since Run needs mutex_ to wake and to finish its last
    // job.
    thread_.join();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return pending_ || stopping_; });
      // pending_ is tested rather than stopping_, so a copy handed over before Stop is still
      // written; the next pass then ends the thread.
      if (!pending_) return;
      Snapshot job = std::move(*pending_);
      pending_.reset();
      busy_ = true;
      // Unlocked during serialising and disk work so that Hand does not hold up a frame. busy_ was
      // set under the same lock that emptied pending_, leaving no gap for WaitIdle to slip
      // through.
      lock.unlock();
      WriteSnapshot(dir_, job.sequence, Serialize(job.values));
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }

  std::filesystem::path dir_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Snapshot> pending_;
  bool busy_ = false;
  bool stopping_ = false;
};

// ---- The store ------------------------------------------------------------------------------

// The store is used from the main thread; the mutex is there for the signal watcher, which
// saves from its own thread.
struct Store {
  std::mutex mutex;
  Values values;
  std::optional<std::filesystem::path> dir;  // empty while the store lives in memory only
  bool dirty = false;
  std::optional<double> dirtySince;  // engine time of the first unsaved change
  std::optional<double> lastTick;
  // Not reset by Shut: writtenSequence lasts as long as the process, so a reopened store counting
  // from 1 again would have its writes dropped as stale.
  uint64_t nextSequence = 0;
  Writer writer;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Only the first change sets the time, so steady changes cannot postpone the autosave: with
// changes at 5.0 and 5.9, both are written at 6.0. The caller holds the store's mutex.
void MarkDirty(Store& store) {
  if (store.dirty) return;
  store.dirty = true;
  store.dirtySince = store.lastTick;
}

template <typename T>
void Set(const std::string& key, T value) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto it = store.values.find(key);
  if (it != store.values.end()) {
    const T* old = std::get_if<T>(&it->second);
    // Setting an equal value of the same type costs no write. NaN never equals itself, so setting
    // it again marks the store dirty.
    if (old != nullptr && *old == value) return;
    it->second = std::move(value);
  } else {
    store.values.emplace(key, std::move(value));
  }
  MarkDirty(store);
}

// The stored type must match exactly, with no conversion: an int read as a float gives the
// default.
template <typename T>
T Get(const std::string& key, const T& defaultValue) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  auto it = store.values.find(key);
  if (it == store.values.end()) return defaultValue;
  const T* value = std::get_if<T>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

// The caller holds store.mutex. This writes even when nothing is dirty, and a failure marks the
// store dirty again so that Tick retries.
void SaveLocked(Store& store) {
  if (!store.dir) return;
  store.dirty = false;
  WriteSnapshot(*store.dir, ++store.nextSequence, Serialize(store.values));
  if (lastWriteFailed) MarkDirty(store);
}

// Drops unsaved changes; Close saves them beforehand. The caller holds store.mutex while Stop
// joins the writer, which cannot deadlock because the writer thread does not take that mutex. Keep
// it so.
void Shut(Store& store) {
  store.writer.Stop();
  store.values.clear();
  store.dir.reset();
  store.dirty = false;
  store.dirtySince.reset();
  store.lastTick.reset();
}

}  // namespace

void PlayerPrefs::Open(const std::filesystem::path& dataDir) {
  // Runs before the lock below, because Close takes the same non-recursive mutex. Values set
  // before Open are discarded here.
  Close();
  Store& store = TheStore();
  if (Status made = EnsureDataDir(dataDir); !made) {
    Debug::LogError(fmt::format("PlayerPrefs: {}; preferences will not be saved", made.Message()));
    // dir stays empty, so reads and writes still work in memory while SaveLocked and Tick skip the
    // disk.
    return;
  }
  std::lock_guard lock(store.mutex);
  store.values = Load(dataDir);
  store.dir = dataDir;
  store.writer.Start(dataDir);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return Get(key, defaultValue);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Get(key, defaultValue);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Get(key, defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Set(key, value);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Set(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Set(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.values.contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (store.values.erase(key) > 0) MarkDirty(store);
}

void PlayerPrefs::DeleteAll() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (store.values.empty()) return;
  store.values.clear();
  MarkDirty(store);
}

void PlayerPrefs::Save() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  SaveLocked(store);
}

void PlayerPrefs::Tick(double unscaledTime) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.lastTick = unscaledTime;
  if (!store.dir) return;
  // Handing over a copy clears dirty before the result is known, so this flag is how a failure on
  // the writer thread gets back to the store.
  if (lastWriteFailed) MarkDirty(store);
  if (!store.dirty) return;
  // A change made before the first frame, or a clock that restarted, counts from now.
  if (!store.dirtySince || unscaledTime < *store.dirtySince) store.dirtySince = unscaledTime;
  if (unscaledTime - *store.dirtySince + kTimeTolerance < kAutosaveDelay) return;
  store.dirty = false;
  store.writer.Hand({++store.nextSequence, store.values});
}

void PlayerPrefs::Close() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  // Written on this thread with a newer number, so a copy still waiting in the writer is dropped
  // as stale when Shut lets it finish.
  if (store.dirty) SaveLocked(store);
  Shut(store);
}

void PlayerPrefs::AbandonForCrash() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Shut(store);
}

nlohmann::json PlayerPrefs::Snapshot() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  nlohmann::json snapshot = nlohmann::json::object();
  for (const auto& [key, value] : store.values) snapshot[key] = ValueToJson(value);
  return snapshot;
}

std::optional<nlohmann::json> PlayerPrefs::SavedValue(const std::filesystem::path& dataDir,
                                                      const std::string& key) {
  // Waits without holding store.mutex. The file is then judged by the same Parse as in Load, but a
  // bad one is left where it is.
  TheStore().writer.WaitIdle();
  Result<std::optional<std::string>> text = ReadInputFile(dataDir / kFileName, kPrefsFileLimit);
  if (!text || !*text) return std::nullopt;
  Result<Values> parsed = Parse(**text);
  if (!parsed) return std::nullopt;
  auto it = parsed->find(key);
  if (it == parsed->end()) return std::nullopt;
  return ValueToJson(it->second);
}

void PlayerPrefs::InstallSignalSave() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the watcher starts, so that it inherits the mask; sigwait needs the signals
    // blocked, or their default action could end the process unsaved.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
      int signal = 0;
      while (sigwait(&signals, &signal) != 0) {
      }
      {
        Store& store = TheStore();
        std::lock_guard lock(store.mutex);
        SaveLocked(store);
      }
      // _Exit does not flush stdio buffers, so output still waiting there would be lost. The
      // status becomes 130 for SIGINT (2) and 143 for SIGTERM (15).
      std::fflush(stdout);
      std::fflush(stderr);
      // Other threads are still running: leave without static destructors racing them.
      std::_Exit(128 + signal);
    }).detach();
  });
}
