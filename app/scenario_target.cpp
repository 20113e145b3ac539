/*
 * Resolves a parsed target path against the running game, giving a live object or a JSON value
 * read at that moment. ResolveTarget hands a quoted path to GameObject::Find. A class chain goes
 * through FindInstance (skipped for a static), then Member for the field and index, then
 * PropertyOf or a JSON key for the trailing property. Failures come back as text in the result
 * instead of being thrown, so callers have to test what they got. No lookup is kept between calls,
 * so a later line sees the objects that are live by then.
 */
#include "app/scenario_target.h"

#include <sstream>
#include <vector>

#include "platform/object/game_object.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

namespace {
Json VectorJson(Vector3 v) {
  return Json::array({v.x, v.y, v.z});
}

ResolvedTarget Failed(std::string error) {
  ResolvedTarget result;
  result.failure = Status::Error(std::move(error));
  return result;
}

ResolvedTarget Found(Object* object) {
  ResolvedTarget result;
  result.object = object;
  return result;
}

ResolvedTarget Valued(Json value) {
  ResolvedTarget result;
  result.value = std::move(value);
  return result;
}

// Nothing when the component's class has no such field, so the caller looks further.
std::optional<ResolvedTarget> FieldOf(Component* component, const std::string& name) {
  const ClassInfo& info = component->GetClassInfo();
  const FieldInfo* field = info.FindField(name);
  if (!field) return std::nullopt;
  void* self = info.cast(component);
  // An unset reference is a failure, not nullopt: the field exists, so PropertyOf must stop with
  // "is empty" instead of going on to a same-named field of another component.
  if (field->reference) {
    Object* referenced = field->reference(self, -1);
    if (!referenced) return Failed(Describe(component) + "." + name + " is empty");
    return Found(referenced);
  }
  return Valued(field->get(self));
}

std::string ComponentNames(GameObject* object) {
  std::string names;
  for (const auto& c : object->components()) {
    if (!names.empty()) names += ", ";
    names += c->GetClassInfo().name;
  }
  return names.empty() ? "none" : names;
}

// Narrows an indexed or referencing member to the element or referenced object.
ResolvedTarget Member(const TargetPath& t, const ClassInfo& info, Object* instance) {
  const std::string where = t.className + "." + t.member;
  ResolvedTarget result;
  if (t.memberIsStatic) {
    const StaticInfo* s = info.FindStatic(t.member);
    if (s->reference) {
      result.object = s->reference();
      if (!result.object) return Failed(where + " is empty");
    } else {
      result.value = s->get();
    }
  } else {
    const FieldInfo* field = info.FindField(t.member);
    void* self = info.cast(instance);
    if (field->reference) {
      // The count is checked apart from the element so that the messages differ: with 3 elements,
      // [3] reports "has 3 element(s), no [3]", while an unset [1] reports "[1] is empty".
      if (t.index) {
        int count = field->referenceCount(self);
        if (*t.index >= count)
          return Failed(where + " has " + std::to_string(count) + " element(s), no [" +
                        std::to_string(*t.index) + "]");
      }
      result.object = field->reference(self, t.index.value_or(-1));
      if (!result.object)
        return Failed(where + (t.index ? "[" + std::to_string(*t.index) + "]" : "") + " is empty");
      return result;
    }
    result.value = field->get(self);
  }
  if (t.index && result.value) {
    if (!result.value->is_array() || *t.index >= static_cast<int>(result.value->size()))
      return Failed(where + " has " + std::to_string(result.value->size()) + " element(s), no [" +
                    std::to_string(*t.index) + "]");
    // Json assignment takes its right side by value, so the element is copied before the array
    // that holds it is replaced.
    result.value = (*result.value)[*t.index];
  }
  return result;
}
}  // namespace

GameObject* GameObjectOf(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return go;
  if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject();
  return nullptr;
}

std::string Describe(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) return "\"" + go->Path() + "\"";
  if (auto* c = dynamic_cast<Component*>(object))
    return c->GetClassInfo().name + " on \"" + c->gameObject()->Path() + "\"";
  return "an object";
}

std::string Show(const Json& value) {
  if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
  if (value.is_array()) {
    std::string out;
    for (const auto& element : value) {
      if (!out.empty()) out += ",";
      out += Show(element);
    }
    return out;
  }
  if (value.is_number_float()) {
    // The stream's default of six significant digits hides float-to-double noise: a float 0.1 is
    // held as about 0.10000000149 and prints as 0.1, where dump would give the long form.
    std::ostringstream out;
    out << value.get<double>();
    return out.str();
  }
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<Component*> LiveInstances(const ClassInfo& info) {
  std::vector<Component*> live;
  // cast gives null for a component of another class, so it doubles as the type test below; a
  // class without a cast yields an empty list.
  if (!info.cast) return live;
  World::ForEachObject([&](GameObject& object) {
    for (const auto& c : object.components())
      if (info.cast(c.get())) live.push_back(c.get());
  });
  return live;
}

ResolvedTarget FindInstance(const ClassInfo& info) {
  if (info.instanceSlot)
    if (Object* slot = info.instanceSlot()) return Found(slot);
  std::vector<Component*> live = LiveInstances(info);
  if (live.size() == 1) return Found(live.front());
  if (live.empty()) return Failed("no live " + info.name);
  // Being active only breaks a tie: two live with one active gives the active one, while two
  // active, or none, fails and lists the path of every live instance.
  std::vector<Component*> active;
  for (Component* c : live)
    if (c->gameObject()->activeInHierarchy()) active.push_back(c);
  if (active.size() == 1) return Found(active.front());
  std::string names;
  for (Component* c : live)
    names += (names.empty() ? "" : ", ") + ("\"" + c->gameObject()->Path() + "\"");
  return Failed(std::to_string(live.size()) + " live " + info.name + " instances, " +
                std::to_string(active.size()) + " active: " + names);
}

// The order decides which name wins. A component's own field hides the built-in "enabled"; then
// the search moves to its game object, where "position" and "scale" come before the components'
// fields but "active" comes after them.
ResolvedTarget PropertyOf(Object* object, const std::string& prop) {
  if (auto* c = dynamic_cast<Component*>(object)) {
    if (auto own = FieldOf(c, prop)) return *own;
    if (prop == "enabled") return Valued(c->enabled());
    object = c->gameObject();
  }
  auto* go = dynamic_cast<GameObject*>(object);
  if (!go) return Failed("no property \"" + prop + "\" on " + Describe(object));
  if (prop == "position") return Valued(VectorJson(go->transform.position()));
  if (prop == "scale") return Valued(VectorJson(go->transform.localScale()));
  for (const auto& c : go->components()) {
    if (auto field = FieldOf(c.get(), prop)) return *field;
  }
  if (prop == "active") return Valued(go->activeInHierarchy());
  return Failed("no property \"" + prop + "\" on " + Describe(go) +
                " (components: " + ComponentNames(go) + ")");
}

ResolvedTarget ResolveTarget(const TargetPath& t) {
  if (t.IsObjectPath()) {
    GameObject* found = GameObject::Find(t.objectPath);
    return found ? Found(found) : Failed("no object named " + t.text);
  }
  const ClassInfo* info = ClassRegistry::Find(t.className);
  Object* instance = nullptr;
  // A static is read from the class alone, so it resolves even while no instance is live.
  bool needsInstance = t.member.empty() || !t.memberIsStatic;
  if (needsInstance) {
    ResolvedTarget live = FindInstance(*info);
    if (!live.object) return live;
    instance = live.object;
  }
  if (t.member.empty()) return Found(instance);
  ResolvedTarget member = Member(t, *info, instance);
  // failure tests true when nothing went wrong, so this returns on an error or when no property is
  // wanted. Past it, either value or object is set.
  if (t.prop.empty() || !member.failure) return member;
  if (member.value) {
    if (!member.value->is_object() || !member.value->contains(t.prop))
      return Failed(t.className + "." + t.member + " has no field \"" + t.prop + "\"");
    return Valued((*member.value)[t.prop]);
  }
  return PropertyOf(member.object, t.prop);
}
