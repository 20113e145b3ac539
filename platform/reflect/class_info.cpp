#include "platform/reflect/class_info.h"

namespace {
std::map<std::string, const ClassInfo*, std::less<>>& Registry() {
  static std::map<std::string, const ClassInfo*, std::less<>> registry;
  return registry;
}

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
