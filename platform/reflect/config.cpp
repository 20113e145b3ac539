/*
 * Keeps one table of checked field values and sets them on components. A key is parsed into a
 * class, a field and a path inside the field; its value is tried on a throwaway default instance,
 * so the field's own setter decides what is valid, and what the getter then returns is stored.
 * Loading replaces the whole table, while an override changes one field on top of it. Orders
 * between fields are tested separately, with a class's values set together, because one value
 * alone cannot show them broken.
 */
#include "platform/reflect/config.h"

#include <charconv>
#include <memory>
#include <optional>

#include "platform/io/input_file.h"
#include "platform/log/log.h"
#include "platform/object/component.h"
#include "platform/reflect/class_info.h"

namespace {
// className -> fieldName -> value, already checked.
using Store = std::map<std::string, std::map<std::string, Json>, std::less<>>;
// A function-local static, so the table exists on first use whatever order static initialisers run
// in.
Store& Stored() {
  static Store store;
  return store;
}

// Far beyond any array the game has; an index is checked against the array's size later.
constexpr size_t kMaxConfigIndex = 1'000'000;

// ParseKey refuses empty member names, so an empty one can stand for an index: `[3].x` becomes
// {"", 3}, then {"x", 0}.
struct PathStep {
  std::string member;  // empty for an index step
  size_t index = 0;
};

// Both pointers are set once ParseKey succeeds; after an error they may be null, so test the
// status first.
struct FieldKey {
  const ClassInfo* info = nullptr;
  const FieldInfo* field = nullptr;
  std::vector<PathStep> path;
};

std::string Quoted(std::string_view text) {
  return "\"" + Excerpt(text) + "\"";
}

// Splits the key from left to right: `Turret.slots[2].rate` gives class Turret, field slots and
// the path index 2, member rate. The path is only parsed here; Assign finds out whether it exists
// in the value.
Status ParseKey(std::string_view key, FieldKey& out) {
  auto dot = key.find('.');
  if (dot == std::string_view::npos || dot == 0)
    return Status::Error("key " + Quoted(key) + " is not of the form Class.Field");
  std::string_view className = key.substr(0, dot);
  out.info = ClassRegistry::Find(className);
  if (!out.info)
    return Status::Error("unknown class " + Quoted(className) + " in key " + Quoted(key));
  // Without createDefault there is no instance to try values on, which CheckValue and DefaultValue
  // both need.
  if (!out.info->isComponent || !out.info->createDefault)
    return Status::Error(Quoted(className) + " in key " + Quoted(key) +
                         " is not a component with editor values");
  std::string_view rest = key.substr(dot + 1);
  auto end = rest.find_first_of(".[");
  std::string_view fieldName = rest.substr(0, end);
  out.field = out.info->FindField(fieldName);
  if (!out.field)
    return Status::Error("unknown field " + Quoted(fieldName) + " of " + Excerpt(className) +
                         " in key " + Quoted(key));
  if (!out.field->configurable)
    return Status::Error("key " + Quoted(key) + " names a " + out.field->typeName +
                         ", which the scene sets, not the configuration");
  // The delimiter stays at the front of `rest`, since the loop tells a member from an index by it.
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
  while (!rest.empty()) {
    PathStep step;
    if (rest[0] == '.') {
      rest.remove_prefix(1);
      auto next = rest.find_first_of(".[");
      step.member = std::string(rest.substr(0, next));
      // Catches both `a..b` and a key that ends in a dot.
      if (step.member.empty()) return Status::Error("empty member name in key " + Quoted(key));
      rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
    } else {
      auto close = rest.find(']');
      // For `[12]` the bracket closes at 3, so two digits are taken. With no closing bracket the
      // text is empty and is refused below.
      std::string digits(rest.substr(1, close == std::string_view::npos ? 0 : close - 1));
      if (close == std::string_view::npos || digits.empty() ||
          digits.find_first_not_of("0123456789") != std::string::npos)
        return Status::Error("bad index in key " + Quoted(key) + " (expected [N])");
      // Only digits get this far, so there is no sign or trailing text to handle; a number too
      // large for size_t comes back as an error in `status`.
      auto [end, status] =
          std::from_chars(digits.data(), digits.data() + digits.size(), step.index);
      if (status != std::errc() || step.index > kMaxConfigIndex)
        return Status::Error("index " + Excerpt(digits) + " in key " + Quoted(key) +
                             " is out of range (0 to " + std::to_string(kMaxConfigIndex) + ")");
      rest.remove_prefix(close + 1);
    }
    out.path.push_back(std::move(step));
  }
  return {};
}

std::unique_ptr<Object> DefaultInstance(const ClassInfo& info) {
  return info.createDefault();
}

// Reads through the field's getter, so the result has the same form as the normalized values it is
// compared with.
Json DefaultValue(const FieldKey& key) {
  auto instance = DefaultInstance(*key.info);
  return key.field->get(key.info->cast(instance.get()));
}

// Sets `value` on a default instance; returns the error in the loader's words.
Status CheckValue(const FieldKey& key, std::string_view keyText, const Json& value,
                  Json* normalized = nullptr) {
  // A new instance for each check, so a rejected or half-set value never reaches a real component
  // or the next check.
  auto instance = DefaultInstance(*key.info);
  void* self = key.info->cast(instance.get());
  if (Status set = key.field->set(self, value); !set)
    return Status::Error("key " + Quoted(keyText) + " expects " + key.field->typeName + ", got " +
                         ExcerptJson(value) + " (" + set.Message() + ")");
  // Hands back what the field now holds rather than what was passed in. It is written last, so
  // `normalized` may point at `value` itself, as Prepare does.
  if (normalized) *normalized = key.field->get(self);
  return {};
}

// An empty result means the field has no entry, which lets Prepare fall back to the default.
std::optional<Json> StoredValue(const FieldKey& key) {
  auto cls = Stored().find(key.info->name);
  if (cls == Stored().end()) return std::nullopt;
  auto it = cls->second.find(key.field->name);
  if (it == cls->second.end()) return std::nullopt;
  return it->second;
}

// Replaces the element the path names inside `whole` with `value`.
Status Assign(Json& whole, const FieldKey& key, std::string_view keyText, const Json& value) {
  // Walks down to the element and overwrites it in place; with an empty path `value` replaces the
  // whole field.
  Json* at = &whole;
  for (const auto& step : key.path) {
    if (step.member.empty()) {
      // An index equal to the size is refused too: a path can replace an element but not append
      // one. Without the test, the JSON library's [] would fill the array with nulls up to the
      // index.
      if (!at->is_array() || step.index >= at->size())
        return Status::Error("key " + Quoted(keyText) + ": index " + std::to_string(step.index) +
                             " is outside the array (size " +
                             std::to_string(at->is_array() ? at->size() : 0) + ")");
      at = &(*at)[step.index];
    } else {
      // Tested first because [] on a JSON object would add the missing member.
      if (!at->is_object() || !at->contains(step.member))
        return Status::Error("key " + Quoted(keyText) + ": no member " + Quoted(step.member) +
                             " in " + key.field->typeName);
      at = &(*at)[step.member];
    }
  }
  *at = value;
  return {};
}

// The orders between fields of a class (lower <= upper), on the class's defaults with `fields`
// set over them.
Status OrdersHold(const ClassInfo& info, const std::map<std::string, Json>& fields) {
  if (info.orders.empty()) return {};
  // Defaults supply the bound that was not given: with a default range of 2 to 5, setting only the
  // lower bound to 7 fails here, though 7 may be valid by itself.
  auto instance = DefaultInstance(info);
  void* self = info.cast(instance.get());
  // The names must come from parsed keys, as the lookup is expected to succeed.
  for (const auto& [fieldName, value] : fields)
    if (Status set = info.FindField(fieldName)->set(self, value); !set)
      return std::move(set).In("key " + Quoted(info.name + "." + fieldName));
  return info.CheckOrders(self);
}

// Builds the field's complete new value in `whole`. It starts from `overrides`, else the stored
// value, else the default: with [1, 2, 3] stored, setting `[1]` to 9 checks [1, 9, 3] as a whole.
Status Prepare(std::string_view keyText, const Json& value, FieldKey& key, Json& whole,
               const Json* overrides = nullptr) {
  if (Status parsed = ParseKey(keyText, key); !parsed) return parsed;
  // The path is left out, so `Turret.slots[0]` and `Turret.slots[1]` build on the same entry.
  const std::string name = key.info->name + "." + key.field->name;
  if (overrides && overrides->contains(name))
    whole = (*overrides)[name];
  else
    whole = StoredValue(key).value_or(DefaultValue(key));
  if (Status assigned = Assign(whole, key, keyText, value); !assigned) return assigned;
  return CheckValue(key, keyText, whole, &whole);
}
}  // namespace

Status Config::LoadFile(const std::filesystem::path& path) {
  Result<std::optional<std::string>> file = ReadInputFile(path, kConfigFileLimit);
  // A failed read and a missing file arrive differently, as an error and as an empty optional, but
  // both stop the load.
  if (!file || !*file)
    return Status::Error(std::string("cannot read the configuration file (") +
                             (file ? "there is no such file" : file.GetStatus().What()) + ")",
                         path.string());
  Result<Json> document = ParseInputJson(**file);
  if (!document)
    return Status::Error("not valid JSON: " + document.GetStatus().Message(), path.string());
  return LoadJson(*document, path.string());
}

// Collects into a local table and swaps it in only after the last check, so a failed load leaves
// the old values. A successful one drops everything stored before, overrides included, so call
// Override after loading.
Status Config::LoadJson(const Json& document, const std::string& source) {
  if (!document.is_object())
    return Status::Error("expected an object of \"Class.Field\": value entries", source);
  Store loaded;
  for (const auto& [keyText, value] : document.items()) {
    FieldKey key;
    Status checked = ParseKey(keyText, key);
    if (checked && !key.path.empty())
      checked = Status::Error("key " + Quoted(keyText) +
                              " must be Class.Field; nested values go inside it");
    Json normalized;
    if (checked) checked = CheckValue(key, keyText, value, &normalized);
    if (!checked) return std::move(checked).In(source);
    loaded[key.info->name][key.field->name] = normalized;
  }
  // Runs after all entries are in, since two entries may move both bounds of one order.
  for (const auto& [className, fields] : loaded)
    if (Status ordered = OrdersHold(*ClassRegistry::Find(className), fields); !ordered)
      return std::move(ordered).In(source);
  Stored() = std::move(loaded);
  return {};
}

Status Config::Check(std::string_view key, const Json& value, Json* overrides) {
  FieldKey parsed;
  Json whole;
  if (Status prepared = Prepare(key, value, parsed, whole, overrides); !prepared) return prepared;
  // Stores the whole field under its name without a path, the form Prepare looks up for the next
  // line and CheckOrders splits. A failed check returns before this and leaves `overrides` as it
  // was.
  if (overrides) (*overrides)[parsed.info->name + "." + parsed.field->name] = whole;
  return {};
}

// Works on a copy, so the stored table does not change. Keys must be plain Class.Field names, as
// Check writes them.
Status Config::CheckOrders(const Json& overrides) {
  Store fields = Stored();
  for (const auto& [name, value] : overrides.items()) {
    auto dot = name.find('.');
    fields[name.substr(0, dot)][name.substr(dot + 1)] = value;
  }
  for (const auto& [className, values] : fields)
    if (Status ordered = OrdersHold(*ClassRegistry::Find(className), values); !ordered)
      return ordered;
  return {};
}

// Tests the field by itself, not its order against other fields; CheckOrders does that. Only the
// table changes: a component gets the value when Apply next runs on it.
Status Config::Override(std::string_view key, const Json& value) {
  FieldKey parsed;
  Json whole;
  if (Status prepared = Prepare(key, value, parsed, whole); !prepared) return prepared;
  Stored()[parsed.info->name][parsed.field->name] = whole;
  return {};
}

void Config::Apply(Component& component) {
  const ClassInfo& info = component.GetClassInfo();
  // Looks up the component's own class name only, so values stored under a base class's name are
  // not applied to it.
  auto cls = Stored().find(info.name);
  if (cls == Stored().end()) return;
  void* self = info.cast(&component);
  // Every value was checked against this table when it was stored, so a failure here is a fault
  // in the table itself: the component keeps its own value and the log says which.
  for (const auto& [fieldName, value] : cls->second)
    if (Status set = info.FindField(fieldName)->set(self, value); !set)
      Debug::LogError("config: " + info.name + "." + fieldName +
                      " kept its value: " + set.Message());
}

void Config::Clear() {
  Stored().clear();
}

Json Config::Values() {
  // Starts as an object so that an empty table gives {} and not null.
  Json values = Json::object();
  for (const auto& [className, fields] : Stored())
    for (const auto& [fieldName, value] : fields) values[className + "." + fieldName] = value;
  return values;
}

std::vector<std::string> Config::DifferencesFromDefaults(const Json& document) {
  std::vector<std::string> differences;
  if (!document.is_object()) return {"the document is not an object"};
  for (const auto& [keyText, value] : document.items()) {
    FieldKey key;
    Json normalized;
    Status checked = ParseKey(keyText, key);
    if (checked) checked = CheckValue(key, keyText, value, &normalized);
    if (!checked) {
      // An unknown or invalid key becomes an entry of its own and the loop goes on, so one call
      // reports them all.
      differences.push_back(checked.Message());
      continue;
    }
    Json compiled = DefaultValue(key);
    // Both sides come from the same getter; the message shows the value as the file wrote it.
    if (normalized != compiled)
      differences.push_back(Excerpt(keyText) + ": file has " + ExcerptJson(value) +
                            ", compiled-in default is " + ExcerptJson(compiled));
  }
  return differences;
}

Json Config::Schema(const Json& document) {
  Json properties = Json::object();
  if (document.is_object())
    for (const auto& [keyText, value] : document.items()) {
      FieldKey key;
      // Keys that do not parse, or that reach inside a field, are left out without an error.
      if (ParseKey(keyText, key) && key.path.empty())
        properties[keyText] = key.info->FieldSchema(*key.field);
    }
  // A bound is documented whether or not the file sets the field.
  for (const auto& [className, info] : ClassRegistry::All()) {
    if (!info->isComponent || !info->createDefault) continue;
    for (const FieldInfo& field : info->fields) {
      bool ordered = false;
      // A field counts as ordered on either side, as the lower or the upper bound.
      for (const FieldOrder& order : info->orders)
        ordered = ordered || order.lower == field.name || order.upper == field.name;
      if (field.configurable && (field.range || ordered))
        properties[className + "." + field.name] = info->FieldSchema(field);
    }
  }
  return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
          {"title", "Editor values"},
          {"description",
           "The editor values of config/game.json, keyed \"Class.Field\": each key's type and the "
           "range the game can work with, as the components' field tables declare them. Bounds "
           "between two fields are given in their descriptions."},
          {"type", "object"},
          {"properties", properties}};
}
