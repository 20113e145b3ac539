// The editor values: "Class.Field" keys from config/game.json (or --config), checked against the
// components' field tables and applied to every component of that class as it is added.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/codec.h"
#include "platform/status/status.h"

class Component;

class Config {
 public:
  // Reads and checks a whole file. On any error nothing changes and the message names the file,
  // the key and the type the field expects.
  static Status LoadFile(const std::filesystem::path& path);
  // The same checks for a parsed document; `source` names it in messages.
  static Status LoadJson(const Json& document, const std::string& source);

  // One value, as the scenario's `config` line gives it: "Class.Field", then any number of
  // ".Sub" (into a record) and "[i]" (into an array). Check only validates; Override also
  // stores it on top of what is loaded.
  // Check works on top of `overrides` ({"Class.Field": value}) when given and adds the checked
  // value there, so a scenario's config lines build on each other.
  static Status Check(std::string_view key, const Json& value, Json* overrides = nullptr);
  static Status Override(std::string_view key, const Json& value);
  // The orders between fields (lower <= upper) with `overrides` set over the stored values:
  // checked once all of a scenario's config lines are known, as each may move one bound.
  static Status CheckOrders(const Json& overrides);

  // Sets the stored values of the component's class on it.
  static void Apply(Component& component);
  static void Clear();

  // {"Class.Field": value} for everything stored now.
  static Json Values();

  // The JSON Schema of a config file like `document`: each of its keys, and every key whose
  // field declares a range or an order, with the type and range its field table declares.
  static Json Schema(const Json& document);

  // Keys of `document` whose value differs from the compiled-in default of that field, each
  // with both values; keys the tables do not know are listed too.
  static std::vector<std::string> DifferencesFromDefaults(const Json& document);
};
