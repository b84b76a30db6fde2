// Generic singletons: Singleton<T> creates its instance on first use;
// ScriptSingleton<T> is a script base whose first loaded instance is kept and
// later ones destroy their own object. Both start empty in every new run.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"
#include "engine/core/static_state.h"

namespace kelto {

template <class T>
class Singleton {
 public:
  static T& Instance() {
    static bool registered = [] {
      registerStaticReset([] { instance().reset(); });
      return true;
    }();
    (void)registered;
    if (!instance()) instance().reset(new T());
    return *instance();
  }

 protected:
  Singleton() = default;

 private:
  static std::unique_ptr<T>& instance() {
    static std::unique_ptr<T> i;
    return i;
  }
};

template <class T>
class ScriptSingleton : public Script {
 public:
  static T* Instance() { return instance().get(); }

  void onLoad() override {
    static bool registered = [] {
      registerStaticReset([] { instance() = nullptr; });
      return true;
    }();
    (void)registered;
    if (T* live = instance().get(); live && live != this) {
      object().destroy();
      return;
    }
    instance() = static_cast<T*>(this);
  }
  void onDestroy() override {
    if (instance().get() == this) instance() = nullptr;
  }

 private:
  static Handle<T>& instance() {
    static Handle<T> h;
    return h;
  }
};

}  // namespace kelto
