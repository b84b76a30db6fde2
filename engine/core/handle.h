// A reference to a scene object, node or component that reads as null once its
// target is destroyed; never a dangling pointer.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/small_blocks.h"

namespace kelto {

// Every object and component owns one; handles watch it.
using LifeToken = std::shared_ptr<int>;
// Tokens come from a shelf of their own, a few to a cache line: the tokens of
// an object and its components, made one after another, lie together, and a
// script checking the handles to its own pieces reads few lines.
inline LifeToken newLifeToken() { return std::allocate_shared<int>(blocks::TokenAllocator<int>(), 0); }

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Handle(T* p) { reset(p); }  // NOLINT(google-explicit-constructor)
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& o) : ptr_(o.rawUnchecked()), alive_(o.token()) {}  // NOLINT

  void reset(T* p = nullptr) {
    ptr_ = p;
    if (p) alive_ = lifeTokenOf(p); else alive_.reset();
  }
  T* get() const { return ptr_ && !alive_.expired() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  // For conversions and remapping; do not dereference.
  T* rawUnchecked() const { return ptr_; }
  const std::weak_ptr<int>& token() const { return alive_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<int> alive_;
};

}  // namespace kelto
