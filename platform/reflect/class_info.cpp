/*
 * Answers questions about class tables that ClassBuilder fills: finds entries by name, judges JSON
 * values against ranges, and turns those ranges into error text and JSON Schema. The Describe()
 * methods supply wording that the checks and FieldSchema() reuse, so changing a phrase there
 * changes both messages and schemas. Checks stop at the first failure and report it as a Status.
 * One name-to-table map, filled through ClassRegistry::Add, backs every registry lookup.
 */
#include "platform/reflect/class_info.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>

namespace {
// A local static is built on the first call, so registration that runs during static
// initialization finds a ready map whichever source file starts first. std::less<> lets Find()
// search with a string_view without building a string.
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const ClassInfo*, std::less<>> registry;
  return registry;
}

// Linear search where the first match wins. The result points into the vector, so it is valid only
// until the vector grows or goes away.
template <class T>
const T* FindByName(const std::vector<T>& list, std::string_view name) {
  for (const auto& entry : list)
    if (entry.name == name) return &entry;
  return nullptr;
}
}  // namespace

const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
  return FindByName(fields, fieldName);
}
const MethodInfo* ClassInfo::FindMethod(std::string_view methodName) const {
  return FindByName(methods, methodName);
}
const MethodInfo* ClassInfo::FindMethod(std::string_view methodName, size_t arity) const {
  for (const auto& method : methods)
    if (method.name == methodName && method.parameterTypes.size() == arity) return &method;
  return nullptr;
}
const StaticInfo* ClassInfo::FindStatic(std::string_view staticName) const {
  return FindByName(statics, staticName);
}

std::string FieldRange::Describe() const {
  if (nonEmpty) return "not empty";
  std::string bound = min ? fmt::format("{} {:g}", minExclusive ? ">" : ">=", *min) : "";
  // An exact count takes precedence over a minimum. With entries 10 and min 0 the result is "10
  // entries, each >= 0"; with min alone it is ">= 0".
  std::string size = entries           ? fmt::format("{} entries", *entries)
                     : minEntries > 1  ? fmt::format("at least {} entries", minEntries)
                     : minEntries == 1 ? "at least 1 entry"
                                       : "";
  if (size.empty()) return bound;
  return bound.empty() ? size : size + ", each " + bound;
}

Status FieldRange::Check(const Json& value) const {
  // Items that are not numbers count as inside, since judging the type is the codec's job. The
  // comparisons are negated so that NaN, which fails every comparison, counts as outside.
  auto outside = [this](const Json& number) {
    if (!min || !number.is_number()) return false;
    double x = number.get<double>();
    return minExclusive ? !(x > *min) : !(x >= *min);
  };
  if (nonEmpty && value.is_string() && value.get_ref<const std::string&>().empty())
    return Status::Error("must not be empty");
  const std::string bound = min ? fmt::format("{} {:g}", minExclusive ? ">" : ">=", *min) : "";
  if (value.is_array()) {
    // An unset exact count is skipped, and the default minEntries of 0 can't fail. Three items
    // where entries is 10 give "has 3 entries, needs 10 entries".
    if ((entries && value.size() != *entries) || value.size() < minEntries)
      return Status::Error(fmt::format("has {} entries, needs {}", value.size(), Describe()));
    for (size_t i = 0; i < value.size(); ++i)
      if (outside(value[i]))
        return Status::Error(
            fmt::format("[{}] is {}, must be {}", i, ExcerptJson(value[i]), bound));
    return {};
  }
  if (outside(value)) return Status::Error(fmt::format("must be {}", bound));
  return {};
}

std::string ArgumentRange::Describe() const {
  if (!indexOf.empty()) return "an index of " + indexOf;
  if (min && max) return fmt::format("from {:g} to {:g}", *min, *max);
  if (min) return fmt::format(">= {:g}", *min);
  return max ? fmt::format("<= {:g}", *max) : "";
}

Status ArgumentRange::Check(const Json& value, const void* instance) const {
  if (!value.is_number()) return {};  // the type check names what is wrong with it
  const double x = value.get<double>();
  if (!indexOf.empty()) {
    // With no instance the array size is unknown, so only the lower bound applies. ArgumentIndexOf
    // sets min to 0, so -1 is refused at once, while 12 passes until a call supplies the instance.
    if (!instance) {
      if (min && x < *min) return Status::Error("must be " + Describe());
      return {};
    }
    const size_t entries = indexed ? indexed(instance).size() : 0;
    // Four entries accept 0 to 3. With no entries every number is refused, and the conditional
    // keeps entries - 1 from being evaluated, where it would wrap around.
    if (x < 0 || x >= static_cast<double>(entries))
      return Status::Error(entries ? fmt::format("must be {} (0 to {})", Describe(), entries - 1)
                                   : fmt::format("must be {}, which is empty", Describe()));
    return {};
  }
  if ((min && x < *min) || (max && x > *max)) return Status::Error("must be " + Describe());
  return {};
}

Status CheckArgumentRanges(const std::vector<std::optional<ArgumentRange>>& ranges,
                           const std::vector<Json>& arguments, const void* instance) {
  // Stops at the shorter list, so a wrong argument count is left for the caller to report.
  // Positions in the message count from 1, as in DecodeArgument.
  for (size_t i = 0; i < ranges.size() && i < arguments.size(); ++i)
    if (ranges[i])
      if (Status inside = ranges[i]->Check(arguments[i], instance); !inside)
        return Status::Error(
            fmt::format("argument {} is {}, {}", i + 1, ExcerptJson(arguments[i]), inside.What()));
  return {};
}

Status ClassInfo::CheckOrders(const void* instance) const {
  for (const FieldOrder& order : orders) {
    // Both names of an order must be declared fields, because the lookup result is used directly.
    Json lower = FindField(order.lower)->get(instance);
    Json upper = FindField(order.upper)->get(instance);
    // Equal values are in order. A pair in which either value is not a number is passed over.
    if (lower.is_number() && upper.is_number() && lower.get<double>() > upper.get<double>())
      return Status::Error(fmt::format("{}.{} ({}) must be at most {}.{} ({})", name, order.lower,
                                       ExcerptJson(lower), name, order.upper, ExcerptJson(upper)));
  }
  return {};
}

Json ClassInfo::FieldSchema(const FieldInfo& field) const {
  Json schema = field.schema ? field.schema() : Json::object();
  std::vector<std::string> bounds;
  if (field.range) {
    const FieldRange& range = *field.range;
    // For an array the numeric bound belongs to each item, so it goes under "items". A schema
    // without a "type", such as an enum's, reads as "" and is treated as a single value.
    const bool array = schema.value("type", "") == "array";
    if (range.min) {
      // Whole bounds are written as integers, as the file writes them.
      const double min = *range.min;
      (array ? schema["items"] : schema)[range.minExclusive ? "exclusiveMinimum" : "minimum"] =
          min == std::floor(min) ? Json(static_cast<int64_t>(min)) : Json(min);
    }
    if (range.entries) schema["minItems"] = schema["maxItems"] = *range.entries;
    if (range.minEntries > 0) schema["minItems"] = range.minEntries;
    if (range.nonEmpty) schema["minLength"] = 1;
    bounds.push_back(range.Describe());
  }
  for (const FieldOrder& order : orders) {
    if (order.lower == field.name) bounds.push_back("at most " + name + "." + order.upper);
    if (order.upper == field.name) bounds.push_back("at least " + name + "." + order.lower);
  }
  if (!bounds.empty()) schema["description"] = fmt::format("{}", fmt::join(bounds, "; "));
  return schema;
}

// Keeps the pointer, not a copy, so the table must live as long as the registry is used;
// REGISTER_CLASS passes the static inside ClassOf. A second table of the same name replaces the
// first. The constant result lets a static bool's initializer make the call.
bool ClassRegistry::Add(const ClassInfo* info) {
  Registry()[info->name] = info;
  return true;
}

const ClassInfo* ClassRegistry::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

const std::map<std::string, const ClassInfo*, std::less<>>& ClassRegistry::All() {
  return Registry();
}
