// Work that a file does once before main: how scenes, templates and clips register themselves.
// Each use gets a name of its own, so such files can be compiled together in one unity batch.
#pragma once

#define NIGHTCAMP_JOIN_NAME_(a, b) a##b
#define NIGHTCAMP_JOIN_NAME(a, b) NIGHTCAMP_JOIN_NAME_(a, b)
#define NIGHTCAMP_AT_STARTUP_(function)                                         \
  static void function();                                                       \
  [[maybe_unused]] static const bool NIGHTCAMP_JOIN_NAME(function, Done) = [] { \
    function();                                                                 \
    return true;                                                                \
  }();                                                                          \
  static void function()

// Usage, at namespace scope: AT_STARTUP { SceneManager::RegisterScene(...); }
#define AT_STARTUP NIGHTCAMP_AT_STARTUP_(NIGHTCAMP_JOIN_NAME(atStartup, __COUNTER__))
