/*
 * Keeps pointers to renderables in one bucket per exact type. Each listSlot_ must equal the item's
 * index in its bucket, with -1 meaning not listed, which makes repeated adds and removes harmless.
 */
#include "engine/render/render_list.h"

#include "engine/reflect/type_info.h"

namespace kelto {

bool RenderList::isA(const TypeInfo& type, const TypeInfo& base) { return type.isA(base); }

void RenderList::add(Renderable& r) {
  if (r.listSlot_ >= 0) return;
  const TypeInfo* type = &r.type();
  Bucket* bucket = nullptr;
  for (Bucket& b : buckets_)
    if (b.type == type) bucket = &b;
  if (!bucket) bucket = &buckets_.emplace_back(Bucket{type, {}});
  r.listSlot_ = static_cast<int32_t>(bucket->items.size());
  bucket->items.push_back(&r);
}

void RenderList::remove(Renderable& r) {
  if (r.listSlot_ < 0) return;
  for (Bucket& b : buckets_) {
    if (b.type != &r.type()) continue;
    auto i = static_cast<size_t>(r.listSlot_);
    if (i < b.items.size() && b.items[i] == &r) {
      b.items[i] = b.items.back();
      // When r is itself the last item this rewrites its own slot, so the reset to -1 has to come
      // after the loop.
      static_cast<Renderable*>(b.items[i])->listSlot_ = static_cast<int32_t>(i);
      b.items.pop_back();
    }
  }
  r.listSlot_ = -1;
}

size_t RenderList::size() const {
  size_t n = 0;
  for (const Bucket& b : buckets_) n += b.items.size();
  return n;
}

}  // namespace kelto
