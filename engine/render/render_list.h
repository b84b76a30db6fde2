// The renderables that are active and enabled now, kept by registered type:
// joining and leaving cost O(1) (a renderable knows its slot), and the frame
// asks for "every active SpriteRenderer" without looking at anything else.
// Types come from the type registry, so a renderer derived from another is
// found by a query for its base.
#pragma once

#include <vector>

#include <typeinfo>

#include "engine/core/type_of.h"
#include "engine/render/renderable.h"

namespace kelto {

class TypeInfo;

class RenderList {
 public:
  void add(Renderable& r);
  void remove(Renderable& r);

  // Calls fn(T&) for every active renderable whose type is T or derives from
  // it, in the order they joined (a leaver's place goes to the last joiner).
  template <class T, class F>
  void forEach(F&& fn) const {
    const TypeInfo& want = typeInfoStorage<T>();
    for (const Bucket& b : buckets_)
      if (isA(*b.type, want))
        for (Renderable* r : b.items) fn(static_cast<T&>(*r));
  }
  template <class T>
  T* first() const {
    T* found = nullptr;
    const TypeInfo& want = typeInfoStorage<T>();
    for (const Bucket& b : buckets_)
      if (!found && isA(*b.type, want) && !b.items.empty()) found = static_cast<T*>(b.items.front());
    return found;
  }
  size_t size() const;

 private:
  struct Bucket {
    const TypeInfo* type;
    std::vector<Renderable*> items;
  };
  static bool isA(const TypeInfo& type, const TypeInfo& base);
  std::vector<Bucket> buckets_;
};

}  // namespace kelto
