#include "platform/scene/world.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <map>

#include "platform/log/log.h"
#include "platform/reflect/class_info.h"
#include "platform/time/time.h"

namespace {
// Delays that land within rounding of a frame's time count as reached on that frame.
constexpr double kTimeTolerance = 1e-9;

std::vector<std::unique_ptr<GameObject>> roots;
// Where a scene unload stands in the roots: the root it reached last, and those below it to go.
size_t unloadCursor = 0;

// Frame lists hold components that are active and enabled. Removal leaves a hole that is
// compacted after the phase, so a list is never reshaped while it is being walked.
struct FrameList {
  std::vector<Component*> items;
  bool holes = false;
};
FrameList updateList, fixedList, lateList, startList;

int buildDepth = 0;
std::vector<Ref<GameObject>> builtObjects;

struct PendingDestroy {
  Ref<Object> target;
  double due = 0;
};
std::vector<PendingDestroy> pendingDestroys;
std::vector<PendingDestroy> dueDestroys;

struct SceneEntry {
  std::string name;
  SceneManager::Builder builder;
};
std::map<int, SceneEntry>& Scenes() {
  static std::map<int, SceneEntry> scenes;
  return scenes;
}
int activeScene = -1;
int pendingLoad = -1;
struct AsyncLoad {
  int buildIndex = -1;
  int frames = 0;
  std::shared_ptr<AsyncOperation> operation;
};
std::vector<AsyncLoad> asyncLoads;

std::map<std::string, Templates::Builder, std::less<>>& TemplateTable() {
  static std::map<std::string, Templates::Builder, std::less<>> table;
  return table;
}

std::string Describe(Component* c) {
  return c->gameObject()->name + "/" + c->GetClassInfo().name;
}

void Add(FrameList& list, Component* c, int& index) {
  if (index >= 0) return;
  index = static_cast<int>(list.items.size());
  list.items.push_back(c);
}

void Remove(FrameList& list, int& index) {
  if (index < 0) return;
  list.items[index] = nullptr;
  list.holes = true;
  index = -1;
}

template <class IndexOf>
void Compact(FrameList& list, IndexOf indexOf) {
  if (!list.holes) return;
  size_t out = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    indexOf(c) = static_cast<int>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.holes = false;
}
}  // namespace

// Component internals are reached through this struct so that only the world changes them.
struct ComponentAccess {
  static bool& Awoken(Component* c) { return c->awoken_; }
  static bool& Started(Component* c) { return c->started_; }
  static bool& EnabledNow(Component* c) { return c->enabledNow_; }
  static bool& Destroying(Component* c) { return c->destroying_; }
  static int& UpdateIndex(Component* c) { return c->updateIndex_; }
  static int& FixedIndex(Component* c) { return c->fixedIndex_; }
  static int& LateIndex(Component* c) { return c->lateIndex_; }
  static int& StartIndex(Component* c) { return c->startIndex_; }
  static bool HasUpdate(Component* c) { return c->hasUpdate_; }
  static bool HasFixed(Component* c) { return c->hasFixedUpdate_; }
  static bool HasLate(Component* c) { return c->hasLateUpdate_; }
};
using CA = ComponentAccess;

namespace {
// A component joins the per-frame lists once it has started, so walking them needs no check.
void EnterFrameLists(Component* c) {
  if (!CA::Started(c)) {
    Add(startList, c, CA::StartIndex(c));
    return;
  }
  if (CA::HasUpdate(c)) Add(updateList, c, CA::UpdateIndex(c));
  if (CA::HasFixed(c)) Add(fixedList, c, CA::FixedIndex(c));
  if (CA::HasLate(c)) Add(lateList, c, CA::LateIndex(c));
}

void LeaveFrameLists(Component* c) {
  Remove(updateList, CA::UpdateIndex(c));
  Remove(fixedList, CA::FixedIndex(c));
  Remove(lateList, CA::LateIndex(c));
  Remove(startList, CA::StartIndex(c));
}

void Enable(Component* c) {
  if (CA::EnabledNow(c) || CA::Destroying(c)) return;
  CA::EnabledNow(c) = true;
  EnterFrameLists(c);
  World::Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Disable(Component* c) {
  if (!CA::EnabledNow(c)) return;
  CA::EnabledNow(c) = false;
  LeaveFrameLists(c);
  World::Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

// Wakes and enables the components of one object that is active in the hierarchy.
void WakeObject(GameObject* object) {
  // Index loop: a hook may add components to this object. Any Awake or OnEnable may deactivate
  // the object, and then the components after it stay asleep.
  for (size_t i = 0; i < object->components().size() && object->activeInHierarchy(); ++i) {
    Component* c = object->components()[i].get();
    if (CA::Destroying(c)) continue;
    if (!CA::Awoken(c)) {
      CA::Awoken(c) = true;
      World::Guard(c, "Awake", [c] { c->Awake(); });
      if (!object->activeInHierarchy()) return;
    }
    if (c->enabled()) Enable(c);
  }
}

void WakeTree(GameObject* object) {
  if (!object->activeInHierarchy()) return;
  Ref<GameObject> keep(object);
  WakeObject(object);
  if (!keep || !object->activeInHierarchy()) return;
  for (size_t i = 0; i < object->children().size(); ++i) WakeTree(object->children()[i].get());
}

// Disables the components of an object that just left the hierarchy and ends their routines.
// Returns false when the object is gone: an OnDisable destroyed it at once (a trigger Exit sent
// as a collider switches off can do that), and then nothing of it may be read again.
// Index loops here and below: OnDisable and OnDestroy may add components or children.
bool SleepObject(GameObject* object) {
  Ref<GameObject> self(object);
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    Ref<Component> component(c);
    // The count of destructions tells, without a look-up, whether anything went in OnDisable.
    const uint64_t destroyed = Object::Destructions();
    Disable(c);
    if (Object::Destructions() != destroyed) {
      if (!self) return false;
      if (component) Scheduler::StopAll(c);
      // The list may have lost entries up to here: walk it again. Those already done are
      // disabled and have no routines left, so they cost a check each.
      i = static_cast<size_t>(-1);
      continue;
    }
    Scheduler::StopAll(c);
  }
  return true;
}

// Sleeps the children of an object that left the hierarchy. Returns false when the object is gone.
bool SleepChildren(GameObject* object);

bool SleepTree(GameObject* object) {
  // Only objects whose own flag is set were active below a deactivated ancestor.
  if (!object->activeSelf()) return true;
  return SleepObject(object) && SleepChildren(object);
}

bool SleepChildren(GameObject* object) {
  Ref<GameObject> self(object);
  for (size_t i = 0; i < object->children().size(); ++i) {
    const uint64_t destroyed = Object::Destructions();
    SleepTree(object->children()[i].get());
    if (Object::Destructions() != destroyed && !self) return false;
  }
  return true;
}

void CallOnDestroy(GameObject* object) {
  for (size_t i = 0; i < object->children().size(); ++i) CallOnDestroy(object->children()[i].get());
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (CA::Destroying(c)) continue;
    CA::Destroying(c) = true;
    // Still enabled only when the object is destroyed from an OnDisable while it was being
    // deactivated: those that had not had their turn yet still hear OnDisable first.
    Disable(c);
    Scheduler::StopAll(c);
    LeaveFrameLists(c);
    if (CA::Awoken(c)) World::Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  }
}

// How far ahead of its turn the walk of a frame list asks for a component's memory. The walk's
// first touch of a component is its own line (the class's table and hook are shared and stay
// cached); a list of 100,000 reaches past the core's own cache, and the processor's own
// prefetching left the walk waiting on each line from the shared cache or main memory. At a
// trivial Update's 2-3 ns an entry, 256 entries ahead gives a line time to arrive, and the 256
// lines asked for (16 KiB) still fit the nearest cache.
constexpr size_t kPrefetchAhead = 256;

// Lists up to this long are walked without asking ahead: the lines of their components fit in a
// core's own cache (1 MiB, 16,384 lines of 64 bytes, on the machines we run on), where most are
// still found from the frame before, and asking costs each entry about a tenth of a trivial
// Update.
constexpr size_t kPrefetchFrom = 16384;

// One entry of a frame list's walk. Inlined in both of the walk's loops: as a call of its own
// it would cost each entry about as much as the entry's trivial Update. It catches as World::Guard
// does, with the same message, but by itself: through Guard a frame of trivial Updates measured
// about a fifth costlier.
template <class Hook>
[[gnu::always_inline]] inline void Visit(FrameList& list, size_t i, const char* name, Hook& hook) {
  // Read through the list each time: a hook may add components and so move its storage.
  Component* c = list.items[i];
  if (!c) return;
  try {
    hook(c);
  } catch (const std::exception& e) {
    Debug::LogError(Describe(c) + "." + name + " failed: " + e.what());
  } catch (...) {
    Debug::LogError(Describe(c) + "." + name + " failed");
  }
}

template <class Hook>
void RunList(FrameList& list, const char* name, Hook hook) {
  const size_t count = list.items.size();  // components enabled during the phase wait a frame
  // The list is read in order, but the components it names lie wherever they were made: in a
  // long list each one's line is asked for ahead of its turn (an empty entry asks for nothing,
  // as a prefetch never faults). The last entries have nothing left to ask for, so they get a
  // loop of their own rather than a check on every entry.
  size_t i = 0;
  if (count > kPrefetchFrom) {
    for (; i + kPrefetchAhead < count; ++i) {
      __builtin_prefetch(list.items[i + kPrefetchAhead]);
      Visit(list, i, name, hook);
    }
  }
  for (; i < count; ++i) Visit(list, i, name, hook);
}
}  // namespace

BuildScope::BuildScope() {
  ++buildDepth;
}

BuildScope::~BuildScope() {
  if (--buildDepth > 0) return;
  std::vector<Ref<GameObject>> built;
  built.swap(builtObjects);
  // A tree: an object activated during the build may have children built before it.
  for (auto& ref : built) {
    if (GameObject* object = ref.get()) WakeTree(object);
  }
}

void World::LogFailure(Component* component, const char* callback, const char* what) {
  std::string message = Describe(component) + "." + callback + " failed";
  if (what) message += std::string(": ") + what;
  Debug::LogError(message);
}

void World::RunFixedUpdate() {
  RunList(fixedList, "FixedUpdate", [](Component* c) { c->FixedUpdate(); });
  Compact(fixedList, CA::FixedIndex);
}

void World::RunStart() {
  // Index loop: components enabled by a Start also start in this phase.
  for (size_t i = 0; i < startList.items.size(); ++i) {
    Component* c = startList.items[i];
    if (!c) continue;
    CA::StartIndex(c) = -1;
    startList.items[i] = nullptr;
    if (CA::Started(c) || !CA::EnabledNow(c)) continue;
    CA::Started(c) = true;
    Ref<Component> alive(c);
    Guard(c, "Start", [c] { c->Start(); });
    // Start may have disabled or destroyed it; otherwise it joins this phase's lists.
    if (alive && CA::EnabledNow(c) && !CA::Destroying(c)) EnterFrameLists(c);
  }
  startList.items.clear();
  startList.holes = false;
}

void World::RunUpdate() {
  RunList(updateList, "Update", [](Component* c) { c->Update(); });
  Compact(updateList, CA::UpdateIndex);
}

void World::RunLateUpdate() {
  RunList(lateList, "LateUpdate", [](Component* c) { c->LateUpdate(); });
  Compact(lateList, CA::LateIndex);
}

void World::FlushDestroys() {
  if (pendingDestroys.empty()) return;
  dueDestroys.clear();
  auto split = std::stable_partition(
      pendingDestroys.begin(), pendingDestroys.end(),
      [](const PendingDestroy& p) { return p.due > Time::time + kTimeTolerance; });
  dueDestroys.assign(split, pendingDestroys.end());
  pendingDestroys.erase(split, pendingDestroys.end());
  for (auto& pending : dueDestroys) {
    if (Object* target = pending.target.get()) DestroyNow(target);
  }
  dueDestroys.clear();
}

void World::ProcessSceneLoads() {
  for (auto& load : asyncLoads) {
    ++load.frames;
    load.operation->progress = std::min(0.9f, 0.3f * static_cast<float>(load.frames));
  }
  for (size_t i = 0; i < asyncLoads.size(); ++i) {
    AsyncLoad load = asyncLoads[i];
    if (load.frames >= 3 && load.operation->allowSceneActivation) {
      asyncLoads.erase(asyncLoads.begin() + static_cast<long>(i));
      SceneManager::LoadSceneNow(load.buildIndex);
      load.operation->progress = 1;
      load.operation->isDone = true;
      return;  // one scene load per frame
    }
  }
  if (pendingLoad >= 0) {
    int index = pendingLoad;
    pendingLoad = -1;
    SceneManager::LoadSceneNow(index);
  }
}

const std::vector<std::unique_ptr<GameObject>>& World::Roots() {
  return roots;
}

void World::ForEachObject(const std::function<void(GameObject&)>& visit) {
  // Index loops: the visitor may create objects.
  auto walk = [&](GameObject* object, auto& self) -> void {
    visit(*object);
    for (size_t i = 0; i < object->children().size(); ++i) self(object->children()[i].get(), self);
  };
  for (size_t i = 0; i < roots.size(); ++i) walk(roots[i].get(), walk);
}

void World::Clear() {
  while (!roots.empty()) DestroyNow(roots.back().get());
  pendingDestroys.clear();
  updateList = {};
  fixedList = {};
  lateList = {};
  startList = {};
  builtObjects.clear();
  asyncLoads.clear();
  pendingLoad = -1;
}

void World::AddRoot(std::unique_ptr<GameObject> object) {
  roots.push_back(std::move(object));
}

std::unique_ptr<GameObject> World::DetachRoot(GameObject* object) {
  // From the back: teardown destroys the newest roots first, so clearing a world is linear.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    if (it->get() == object) {
      auto owned = std::move(*it);
      auto at = std::next(it).base();
      if (static_cast<size_t>(at - roots.begin()) < unloadCursor) --unloadCursor;
      roots.erase(at);
      return owned;
    }
  }
  return nullptr;
}

bool World::Building() {
  return buildDepth > 0;
}

void World::OnComponentAttached(Component* component) {
  GameObject* object = component->gameObject();
  if (buildDepth > 0) {
    builtObjects.emplace_back(object);
    return;
  }
  if (!object->activeInHierarchy()) return;
  CA::Awoken(component) = true;
  Guard(component, "Awake", [component] { component->Awake(); });
  if (component->enabled() && object->activeInHierarchy()) Enable(component);
}

void World::OnActivationChanged(GameObject* object, bool wasActive) {
  bool isActive = object->activeInHierarchy();
  if (wasActive == isActive) return;
  if (isActive) {
    // While a build runs, waking waits for its end so that the builder's references are set.
    if (buildDepth > 0) {
      builtObjects.emplace_back(object);
    } else {
      WakeTree(object);
    }
    return;
  }
  // The object's own flag may already be false; walk it as if it were still set.
  if (SleepObject(object)) SleepChildren(object);
}

void World::OnComponentEnabledChanged(Component* component) {
  if (!component->gameObject()->activeInHierarchy() || !CA::Awoken(component)) return;
  if (component->enabled()) {
    Enable(component);
  } else {
    Disable(component);
  }
}

void World::ScheduleDestroy(Object* target, double delay) {
  pendingDestroys.push_back({Ref<Object>(target), Time::time + std::max(0.0, delay)});
}

void World::DestroyNow(Object* target) {
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    DestroyNow(object);
  } else if (auto* component = dynamic_cast<Component*>(target)) {
    DestroyNow(component);
  }
}

void World::DestroyNow(GameObject* object) {
  if (object->destroying_) return;
  // Marked first: an OnDisable below may destroy this object again, and that call must return
  // here rather than free the object this one is still working on.
  bool wasActive = object->activeInHierarchy();
  object->destroying_ = true;
  if (wasActive) {
    bool self = object->activeSelf_;
    object->activeSelf_ = false;
    if (self) OnActivationChanged(object, true);
  }
  CallOnDestroy(object);
  // Dropping the owner deletes the object and its children.
  if (GameObject* parent = object->parent_) {
    parent->DetachChild(object);
  } else {
    DetachRoot(object);
  }
}

void World::DestroyNow(Component* component) {
  if (CA::Destroying(component)) return;
  // Marked first, as for an object: its OnDisable may destroy it again.
  CA::Destroying(component) = true;
  Disable(component);
  Scheduler::StopAll(component);
  LeaveFrameLists(component);
  if (CA::Awoken(component)) Guard(component, "OnDestroy", [component] { component->OnDestroy(); });
  auto& list = component->gameObject()->components_;
  auto it = std::find_if(list.begin(), list.end(),
                         [component](const auto& c) { return c.get() == component; });
  if (it != list.end()) {
    auto owned = std::move(*it);
    list.erase(it);
  }
}

void World::Awaken(GameObject* object) {
  WakeTree(object);
}

// --- scenes ---

void SceneManager::RegisterScene(int buildIndex, std::string name, Builder builder) {
  // Two scenes on one build index is a build fault: one of them would silently never load.
  if (auto it = Scenes().find(buildIndex); it != Scenes().end()) {
    std::fprintf(stderr, "scene build index %d is registered twice (\"%s\" and \"%s\")\n",
                 buildIndex, it->second.name.c_str(), name.c_str());
    std::abort();
  }
  Scenes()[buildIndex] = {std::move(name), std::move(builder)};
}

bool SceneManager::HasScene(int buildIndex) {
  return Scenes().count(buildIndex) > 0;
}

void SceneManager::LoadScene(int buildIndex) {
  if (!HasScene(buildIndex)) {
    Debug::LogError("LoadScene: no scene with build index " + std::to_string(buildIndex));
    return;
  }
  pendingLoad = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  auto operation = std::make_shared<AsyncOperation>();
  if (!HasScene(buildIndex)) {
    Debug::LogError("LoadSceneAsync: no scene with build index " + std::to_string(buildIndex));
    operation->isDone = true;
    return operation;
  }
  asyncLoads.push_back({buildIndex, 0, operation});
  return operation;
}

int SceneManager::GetActiveSceneIndex() {
  return activeScene;
}

std::string SceneManager::GetActiveSceneName() {
  auto it = Scenes().find(activeScene);
  return it == Scenes().end() ? std::string() : it->second.name;
}

void SceneManager::Reset() {
  activeScene = -1;
  pendingLoad = -1;
  asyncLoads.clear();
}

void SceneManager::LoadSceneNow(int buildIndex) {
  auto it = Scenes().find(buildIndex);
  if (it == Scenes().end()) return;
  // Newest root first, in one pass, each kept if it is persistent when the pass reaches it.
  // Roots that the hooks make meanwhile land past the cursor and stay; roots they destroy or
  // move below it take the cursor down with them (DetachRoot).
  unloadCursor = roots.size();
  while (unloadCursor > 0) {
    GameObject* root = roots[--unloadCursor].get();
    if (!root->IsPersistent()) World::DestroyNow(root);
  }
  activeScene = buildIndex;
  {
    BuildScope scope;
    it->second.builder();
  }
  // Objects that removed themselves while waking (a second copy of a persistent manager) go
  // before they start.
  World::FlushDestroys();
}

// --- templates ---

void Templates::Register(std::string name, Builder builder) {
  TemplateTable()[std::move(name)] = std::move(builder);
}

bool Templates::Has(std::string_view name) {
  return TemplateTable().count(name) > 0;
}

GameObject* Templates::Instantiate(std::string_view name, GameObject* parent) {
  auto it = TemplateTable().find(name);
  if (it == TemplateTable().end()) {
    Debug::LogError("Instantiate: no template named \"" + std::string(name) + "\"");
    return nullptr;
  }
  BuildScope scope;
  GameObject* root = GameObject::Create(std::string(name), parent);
  it->second(*root);
  return root;
}

std::vector<std::string> Templates::Names() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : TemplateTable()) names.push_back(name);
  return names;
}
