// The key-value preference store: integers, floats and strings kept in one crash-safe JSON
// file in the data dir, saved on demand, autosaved shortly after changes, and on quit.
#pragma once

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// File format of prefs.json: one object with a section per type, so a key's type survives a
// reload and a key sits in exactly one section:
//
//   {"floats": {"SoundLevel": 0.5}, "ints": {"TotalCoinsEarned": 100}, "strings": {"Name": "x"}}
//
// Floats that JSON cannot hold are written as the strings "NaN", "Infinity" and "-Infinity".
// A file that does not parse or does not have this shape is moved aside to
// prefs.json.corrupt-<YYYYMMDD-HHMMSS>, a warning says why, and the store starts empty.
//
// Writes replace the file atomically (temp file, fsync, rename, fsync of the directory), so a
// crash at any moment leaves either the previous file or the new one.
//
// Threads: every call belongs to the main thread. Autosaves are written by a writer thread of
// the store from a copy taken on the main thread, so a frame never waits on the disk. Each copy
// carries a sequence number and the file is never replaced by an older copy than the last one
// written. Before Open and after Close the store lives in memory only and nothing is written.
class PlayerPrefs {
 public:
  // Creates the data dir (mode 0700) if needed, loads dataDir/prefs.json and starts the writer.
  // Opening again closes the previous store first.
  static void Open(const std::filesystem::path& dataDir);

  // Reads answer the default when the key is absent or holds another type.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  // A write replaces the key whatever type it held.
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the whole store now, on the calling thread; durable when it returns. A failed write
  // is logged as an error and retried by the autosave.
  static void Save();

  // Called once per frame with the engine's unscaled time. Changes are written by the writer
  // thread on the first frame at least 1 s after the first unsaved change, all in one write.
  static void Tick(double unscaledTime);

  // Clean quit: saves unsaved changes, waits for the writer and empties the store.
  static void Close();

  // Abrupt end: unsaved changes are dropped; a write already handed to the writer still
  // finishes, as it would have on the device, so the outcome does not hang on thread timing.
  static void AbandonForCrash();

  // Everything the store holds now, flushed or not: {"Key": value}, where the JSON number type
  // tells ints (integer) from floats (floating point).
  static nlohmann::json Snapshot();

  // The value of `key` in dataDir/prefs.json on disk, typed as in Snapshot; empty when the file
  // or the key is missing or the file is not a valid preference file. Waits first for a write
  // already handed to the writer, so a check right after the frame that triggered an autosave
  // sees it.
  static std::optional<nlohmann::json> SavedValue(const std::filesystem::path& dataDir,
                                                  const std::string& key);

  // Makes SIGINT and SIGTERM save the store and end the process with status 128 + signal.
  // The signals are blocked in the calling thread and taken by a watcher thread with sigwait,
  // so the saving runs as ordinary code, not inside a signal handler. Call it at the start of
  // main, before any other thread exists: threads inherit the blocked mask when they start.
  static void InstallSignalSave();
};
