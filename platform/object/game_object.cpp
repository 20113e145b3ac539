/*
 * Builds and rearranges the tree of game objects, searches it and delivers messages to components.
 * A parent owns its children and components, the world owns the roots, and parent_ is a plain back
 * pointer that has to change together with the owner. Changes of activity or place are made first
 * and then reported to World::OnActivationChanged along with the state from before. Destruction is
 * handed to the world.
 */
#include "platform/object/game_object.h"

#include <iterator>

#include "platform/log/log.h"
#include "platform/reflect/class_info.h"
#include "platform/scene/world.h"

namespace {
// Splits at the first slash: "A/B/C" returns "A" and leaves "B/C" in rest. An empty rest tells the
// callers that this was the last segment. Since a segment never holds a slash, an object with a
// slash in its name cannot be found by these searches.
std::string_view FirstSegment(std::string_view path, std::string_view& rest) {
  auto slash = path.find('/');
  if (slash == std::string_view::npos) {
    rest = {};
    return path;
  }
  rest = path.substr(slash + 1);
  return path.substr(0, slash);
}

// Depth-first search in which the path may begin at any level. A node whose name fits but which
// lacks the rest of the path does not end the search; its children are tried with the whole path
// again.
GameObject* FindInTree(GameObject* object, std::string_view nameOrPath) {
  std::string_view rest;
  std::string_view first = FirstSegment(nameOrPath, rest);
  if (object->name == first) {
    if (rest.empty()) return object;
    if (GameObject* found = object->FindChild(rest)) return found;
  }
  for (const auto& child : object->children()) {
    if (GameObject* found = FindInTree(child.get(), nameOrPath)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
  // Children go before their parent's components, as their hooks already ran.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  // The constructor is private, so std::make_unique cannot call it.
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* object = owned.get();
  if (parent) {
    object->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    World::AddRoot(std::move(owned));
  }
  if (World::Building()) World::OnActivationChanged(object, false);
  return object;
}

// Every ancestor's activeSelf_ counts, but of the destroying_ flags only this object's own.
bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!o->activeSelf_) return false;
  }
  return !destroying_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  if (destroying_) return;
  // Must be read before the flag changes. Under an inactive parent it is false both before and
  // after.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  World::OnActivationChanged(this, was);
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  // Climbs from the new parent to its root. Meeting this object on the way would mean a cycle: the
  // subtree would own itself and hang from no root. The climb starts at newParent itself, so an
  // object cannot become its own parent either.
  for (GameObject* p = newParent; p; p = p->parent_) {
    if (p == this) {
      Debug::LogError("SetParent: " + name + " cannot become a child of its own descendant");
      return;
    }
  }
  bool was = activeInHierarchy();
  // Detach while parent_ still names the old owner. Between the two lists this local is the sole
  // owner, so leaving early from here on would delete the object with its whole subtree.
  std::unique_ptr<GameObject> owned =
      parent_ ? parent_->DetachChild(this) : World::DetachRoot(this);
  parent_ = newParent;
  // Its world pose now goes through other ancestors.
  transform.Changed();
  if (newParent) {
    newParent->children_.push_back(std::move(owned));
  } else {
    World::AddRoot(std::move(owned));
  }
  World::OnActivationChanged(this, was);
}

std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
  // From the back, as for the roots: the newest children are the likeliest to go first.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    if (it->get() == child) {
      auto owned = std::move(*it);
      // base() of a reverse iterator points one element past the one it refers to, so stepping on
      // once gives the forward iterator of this child. The slot erased is already empty, as its
      // pointer was moved out.
      children_.erase(std::next(it).base());
      return owned;
    }
  }
  return nullptr;
}

// Only direct children are matched against the first segment. Siblings may share a name: for
// "A/B", a first A without a B is passed over and the next A is tried.
GameObject* GameObject::FindChild(std::string_view nameOrPath) const {
  std::string_view rest;
  std::string_view first = FirstSegment(nameOrPath, rest);
  for (const auto& child : children_) {
    if (child->name != first) continue;
    if (rest.empty()) return child.get();
    if (GameObject* found = child->FindChild(rest)) return found;
  }
  return nullptr;
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

// Only the root's flag counts, so moving an object under another root can change the answer.
bool GameObject::IsPersistent() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->persistent_;
}

Component* GameObject::Attach(std::unique_ptr<Component> component, bool hasUpdate, bool hasFixed,
                              bool hasLate) {
  Component* raw = component.get();
  // The owner and the hook flags must be set before anyone else sees the component. onAttach runs
  // ahead of the world's notice, so the values it applies are in place by then.
  raw->gameObject_ = this;
  raw->hasUpdate_ = hasUpdate;
  raw->hasFixedUpdate_ = hasFixed;
  raw->hasLateUpdate_ = hasLate;
  components_.push_back(std::move(component));
  if (onAttach) onAttach(*raw);
  World::OnComponentAttached(raw);
  return raw;
}

// Compares the class's own name exactly, so asking for a base class finds nothing here, while the
// template version accepts derived classes.
Component* GameObject::GetComponent(std::string_view className) const {
  for (const auto& c : components_) {
    if (!c->destroying_ && c->GetClassInfo().name == className) return c.get();
  }
  return nullptr;
}

int GameObject::SendMessage(std::string_view message) {
  int received = 0;
  // Copy: a receiver may add or remove components.
  std::vector<Ref<Component>> receivers;
  // Handles rather than raw pointers: if an earlier receiver got rid of a component, its handle
  // comes back null below and is skipped.
  for (const auto& c : components_) receivers.emplace_back(c.get());
  for (auto& ref : receivers) {
    Component* c = ref.get();
    if (!c) continue;
    const MethodInfo* method = c->GetClassInfo().FindMethod(message);
    if (!method || !method->parameterTypes.empty()) continue;
    void* self = c->GetClassInfo().cast(c);
    World::Guard(c, method->name.c_str(), [&] {
      if (Status ran = method->invoke(self, {}); !ran)
        Debug::LogWarning(c->GetClassInfo().name + "." + method->name + " on \"" + Path() +
                          "\": " + ran.Message());
    });
    // Counts components that were called, even when the call reported a failure.
    ++received;
  }
  return received;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  for (const auto& root : World::Roots()) {
    if (GameObject* found = FindInTree(root.get(), nameOrPath)) return found;
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  World::ForEachObject([&](GameObject& o) {
    // The visitor has no way to stop the walk, so the test of found keeps the first match.
    if (!found && o.tag == tag && o.activeInHierarchy()) found = &o;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  World::ForEachObject([&](GameObject& o) {
    if (o.tag == tag && o.activeInHierarchy()) found.push_back(&o);
  });
  return found;
}

void Destroy(Object* target, double delay) {
  if (target) World::ScheduleDestroy(target, delay);
}

void DestroyImmediate(Object* target) {
  if (target) World::DestroyNow(target);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent()) root = root->parent();
  if (root != object)
    Debug::LogWarning("DontDestroyOnLoad on " + object->name + " keeps its root " + root->name);
  // Set on the root because IsPersistent looks only there; the whole tree is kept with it.
  root->persistent_ = true;
}
