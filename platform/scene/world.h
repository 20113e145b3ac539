// The world: every live object, the frame lists of components, deferred destruction,
// scenes by build index, templates by name and objects kept across scene loads.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/game_object.h"

// A scene build or template build in progress: components are woken when the outermost ends.
class BuildScope {
 public:
  BuildScope();
  ~BuildScope();
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;
};

struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
  bool allowSceneActivation = true;
};

class World {
 public:
  // Frame phases, called by the engine loop in this order.
  static void RunFixedUpdate();
  static void RunStart();
  static void RunUpdate();
  static void RunLateUpdate();
  static void FlushDestroys();
  static void ProcessSceneLoads();

  static const std::vector<std::unique_ptr<GameObject>>& Roots();
  // Visits every live object, parents before children; inactive objects too.
  static void ForEachObject(const std::function<void(GameObject&)>& visit);
  // Destroys everything (engine shutdown or restart). No hooks beyond OnDisable/OnDestroy.
  static void Clear();
  // Runs `call` on `component`, catching and logging anything it throws with the object,
  // component and callback named; the frame goes on.
  // A template, so the lifecycle calls made for every component on every activation change cost
  // a direct call rather than a wrapped one.
  template <class Call>
  static void Guard(Component* component, const char* callback, Call&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      LogFailure(component, callback, e.what());
    } catch (...) {
      LogFailure(component, callback, nullptr);
    }
  }

  // Internals for GameObject and Component.
  static void AddRoot(std::unique_ptr<GameObject> object);
  static std::unique_ptr<GameObject> DetachRoot(GameObject* object);
  static bool Building();
  static void OnComponentAttached(Component* component);
  static void OnActivationChanged(GameObject* object, bool wasActive);
  static void OnComponentEnabledChanged(Component* component);
  static void ScheduleDestroy(Object* target, double delay);
  // Destroys at once. The typed forms skip finding out what the target is; a scene's unload
  // and a world's teardown destroy many roots through them.
  static void DestroyNow(Object* target);
  static void DestroyNow(GameObject* object);
  static void DestroyNow(Component* component);
  static void Awaken(GameObject* object);

 private:
  // Logs what a guarded call threw (`what` is null for an exception of no standard type).
  static void LogFailure(Component* component, const char* callback, const char* what);
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void RegisterScene(int buildIndex, std::string name, Builder builder);
  static bool HasScene(int buildIndex);
  // The load happens at the end of the current frame (or at once between frames).
  static void LoadScene(int buildIndex);
  // Completes over the following frames; activation waits for allowSceneActivation.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static int GetActiveSceneIndex();
  static std::string GetActiveSceneName();
  static void Reset();
  // Between frames (the runner's start): load a scene at once.
  static void LoadSceneNow(int buildIndex);
};

class Templates {
 public:
  using Builder = std::function<void(GameObject& root)>;
  static void Register(std::string name, Builder builder);
  static bool Has(std::string_view name);
  // Builds a fresh tree under `parent` (or as a root) and wakes it unless a build is running.
  static GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr);
  static std::vector<std::string> Names();
};

// Resources by name are templates, as the game loads them.
namespace Resources {
inline bool Exists(std::string_view name) {
  return Templates::Has(name);
}
inline GameObject* Instantiate(std::string_view name, GameObject* parent = nullptr) {
  return Templates::Instantiate(name, parent);
}
}  // namespace Resources
