/*
 * Turns a folder of JSON level files into LevelDesign records and keeps them in one process-wide
 * table. The field list in Describe drives the reading: ReadLevelFile looks each JSON key up in
 * it, stores the value through it, then walks it again to find keys the file left out.
 * LoadLevelDesigns replaces the table only when every file has passed, and LevelDesigns hands it
 * out read-only, so a load must succeed before the first call to it.
 */
#include "content/levels_table.h"

#include <cstdio>
#include <cstdlib>

#include "platform/io/input_file.h"
#include "platform/reflect/class_info.h"

// The strings are the exact keys of the level files. A member not listed here cannot be set from a
// file, since its key would be refused as unknown, and a newly listed one makes every level file
// without that key fail to load.
void LevelDesign::Describe(ClassBuilder<LevelDesign>& c) {
  c.Field("title", &LevelDesign::title)
      .Field("halfWidth", &LevelDesign::halfWidth)
      .Field("nearEdge", &LevelDesign::nearEdge)
      .Field("farEdge", &LevelDesign::farEdge)
      .Field("riverZ", &LevelDesign::riverZ)
      .Field("riverWidth", &LevelDesign::riverWidth)
      .Field("groundColor", &LevelDesign::groundColor)
      .Field("spawnPoints", &LevelDesign::spawnPoints)
      .Field("camp", &LevelDesign::camp)
      .Field("tower", &LevelDesign::tower)
      .Field("towerLight", &LevelDesign::towerLight)
      .Field("bridgeX", &LevelDesign::bridgeX)
      .Field("finish", &LevelDesign::finish)
      .Field("campGateZ", &LevelDesign::campGateZ)
      .Field("creatureHome", &LevelDesign::creatureHome)
      .Field("creatureHuntRange", &LevelDesign::creatureHuntRange)
      .Field("creatureBiteDamage", &LevelDesign::creatureBiteDamage)
      .Field("coldGraceSeconds", &LevelDesign::coldGraceSeconds)
      .Field("scenery", &LevelDesign::scenery)
      .Field("water", &LevelDesign::water)
      .Field("ramps", &LevelDesign::ramps)
      .Field("darkStretches", &LevelDesign::darkStretches)
      .Field("pickups", &LevelDesign::pickups)
      .Field("storm", &LevelDesign::storm)
      .Field("lighthouse", &LevelDesign::lighthouse)
      .Field("cloudSpeedX", &LevelDesign::cloudSpeedX)
      .Field("cloudSpeedY", &LevelDesign::cloudSpeedY)
      .Field("containsCutScene", &LevelDesign::containsCutScene)
      .Field("cutSceneDelay", &LevelDesign::cutSceneDelay)
      .Field("cutSceneCards", &LevelDesign::cutSceneCards)
      .Field("primaryObjective", &LevelDesign::primaryObjective)
      .Field("objectives", &LevelDesign::objectives)
      .Field("completedNotices", &LevelDesign::completedNotices)
      .Field("secondaryObjectives", &LevelDesign::secondaryObjectives);
}

namespace {
std::vector<LevelDesign>& Table() {
  // Built on the first call, so the table exists even if it is asked for while other static
  // objects are still being set up.
  static std::vector<LevelDesign> levels;
  return levels;
}
}  // namespace

Status ReadLevelFile(const std::filesystem::path& file, LevelDesign& out) {
  const std::string where = file.string();
  Result<std::optional<std::string>> text = ReadInputFile(file, kLevelFileLimit);
  // Two different failures: the read itself went wrong, or it succeeded and found no file, which
  // leaves the optional empty.
  if (!text || !*text)
    return Status::Error(std::string("cannot read the level file (") +
                             (text ? "there is no such file" : text.GetStatus().What()) + ")",
                         where);
  Result<Json> document = ParseInputJson(**text);
  if (!document) return Status::Error("not valid JSON: " + document.GetStatus().Message(), where);
  if (!document->is_object()) return Status::Error("expected an object of level fields", where);
  const ClassInfo& info = ClassOf<LevelDesign>();
  // Filled as a local, so a bad key halfway through cannot leave the caller with a half-read
  // level.
  LevelDesign level;
  for (const auto& [key, value] : document->items()) {
    const FieldInfo* field = info.FindField(key);
    if (!field) return Status::Error("unknown key \"" + Excerpt(key) + "\"", where);
    if (Status set = field->set(&level, value); !set)
      return Status::Error("key \"" + key + "\" expects " + field->typeName + ", got " +
                               ExcerptJson(value) + " (" + set.Message() + ")",
                           where);
  }
  // A field left out would quietly put that part of the map at the origin.
  for (const FieldInfo& field : info.fields)
    if (!document->contains(field.name))
      return Status::Error("missing key \"" + field.name + "\" (" + field.typeName + ")", where);
  out = std::move(level);
  return {};
}

Status LoadLevelDesigns(const std::filesystem::path& folder) {
  std::vector<LevelDesign> levels(kLevelFiles);
  for (int i = 0; i < kLevelFiles; ++i)
    if (Status read = ReadLevelFile(folder / LevelFileName(i), levels[i]); !read) return read;
  // The vector stays the same object, so a reference from LevelDesigns remains valid across a
  // reload, but references to single levels do not.
  Table() = std::move(levels);
  return {};
}

const std::vector<LevelDesign>& LevelDesigns() {
  // Every program that builds a level loads the files first, from a folder it names: the game
  // at start-up, the tests and benchmarks before their first case.
  if (Table().empty()) {
    std::fprintf(stderr, "the level files are not loaded: call LoadLevelDesigns first\n");
    std::abort();
  }
  return Table();
}

std::string LevelFileName(int levelIndex) {
  char name[32];
  // Index 0 gives "level01.json" and index 9 "level10.json".
  std::snprintf(name, sizeof name, "level%02d.json", levelIndex + 1);
  return name;
}

std::string LevelTemplateName(int levelIndex) {
  // Unlike the file name, the number is not padded.
  return "Level " + std::to_string(levelIndex + 1);
}
