#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/small_blocks.h"
#include "engine/core/world.h"
#include "engine/reflect/register.h"
#include "tests/support/test_world.h"

namespace kelto {
namespace {

struct Plain : Script {
  int value = 0;
};
KELTO_COMPONENT(Plain, Script) { t.field("value", &Plain::value); }

// Aligned past what the slabs give: such types take the general allocator.
struct alignas(64) Wide : Script {
  float lanes[16] = {};
};
KELTO_COMPONENT(Wide, Script) {}

// Blocks taken and each filled with a byte of its own, so that a block
// overlapping another shows as a changed byte.
struct FilledBlocks {
  struct Taken {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Taken> taken;
  unsigned char next = 1;

  void fill(void* block, size_t size) {
    auto* p = static_cast<unsigned char*>(block);
    std::memset(p, next, size);
    taken.push_back({p, size, next});
    next = static_cast<unsigned char>(next % 250 + 1);
  }
  // Takes a block of `size` with `take`, checks that it came and is aligned, and fills it.
  template <class Take>
  void takeAndFill(Take take, size_t size, size_t alignment) {
    void* p = take(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u) << size;
    fill(p, size);
  }
  void expectIntact(const char* what) const {
    for (const Taken& t : taken) {
      bool intact = std::all_of(t.p, t.p + t.size, [&](unsigned char b) { return b == t.fill; });
      EXPECT_TRUE(intact) << what << " of " << t.size << " bytes was overwritten";
    }
  }
};

TEST(SmallBlocks, BlocksOfEverySizeAreAlignedAndApart) {
  // Sizes inside a step, at its edges, past the small steps, and past the slabs.
  const size_t sizes[] = {1, 8, 16, 17, 100, 280, 1023, 1024, 1025, 2048, 5000, 40000, 131072, 200000};
  FilledBlocks blocksTaken;
  for (size_t size : sizes)
    for (int i = 0; i < 40; ++i) blocksTaken.takeAndFill(blocks::take, size, blocks::kGrain);
  // Every block still holds what was written into it: none overlaps another.
  blocksTaken.expectIntact("block");
  for (const auto& t : blocksTaken.taken) blocks::give(t.p, t.size);
}

TEST(SmallBlocks, TokenBlocksAreAlignedApartAndTakenAgain) {
  // Token-sized requests, smaller ones, and larger ones that go to the other shelves.
  const size_t sizes[] = {blocks::kTokenBytes, 8, 1, blocks::kTokenBytes + 1, 64};
  FilledBlocks tokens;
  for (int i = 0; i < 6000; ++i) {  // more than one slab of tokens
    tokens.takeAndFill(blocks::takeToken, sizes[static_cast<size_t>(i) % std::size(sizes)], 8);
  }
  tokens.expectIntact("token block");
  std::set<void*> freed;
  for (const auto& t : tokens.taken) {
    blocks::giveToken(t.p, t.size);
    if (t.size <= blocks::kTokenBytes) freed.insert(t.p);
  }
  if (!blocks::pooled()) return;
  for (int i = 0; i < 100; ++i) {
    void* p = blocks::takeToken(blocks::kTokenBytes);
    EXPECT_TRUE(freed.count(p)) << "a token block came from fresh memory while freed ones waited";
    blocks::giveToken(p, blocks::kTokenBytes);
  }
}

TEST(SmallBlocks, BlocksFromManyRegionsStayApart) {
  // Several megabytes in small blocks and in the largest pooled ones, taken
  // in turn, so slabs of every kind are cut from more than one region and a
  // region's end is left over where a large slab does not fit.
  FilledBlocks blocksTaken;
  const size_t sizes[] = {48, 288, 100000, 131072, 640};
  for (int round = 0; round < 40; ++round)
    for (size_t size : sizes) {
      const int count = size > 50000 ? 1 : 120;
      for (int i = 0; i < count; ++i) blocksTaken.takeAndFill(blocks::take, size, blocks::kGrain);
    }
  blocksTaken.expectIntact("block");
  for (const auto& t : blocksTaken.taken) blocks::give(t.p, t.size);
}

TEST(SmallBlocks, AFreedBlockIsTakenAgainForItsSize) {
  if (!blocks::pooled()) GTEST_SKIP() << "this build takes every block from the general allocator";
  std::set<void*> freed;
  std::vector<void*> held;
  for (int i = 0; i < 10; ++i) held.push_back(blocks::take(280));
  for (void* p : held) {
    freed.insert(p);
    blocks::give(p, 280);
  }
  // Sizes of the same step share the freed blocks; other steps do not.
  void* other = blocks::take(600);
  EXPECT_EQ(freed.count(other), 0u);
  blocks::give(other, 600);
  for (int i = 0; i < 10; ++i) {
    void* again = blocks::take(273 + static_cast<size_t>(i));
    EXPECT_EQ(freed.count(again), 1u) << i;
    freed.erase(again);
  }
}

TEST(SmallBlocks, AlignedComponentsGetTheirAlignment) {
  test::TestWorld tw;
  auto& o = tw->createObject("wide");
  std::vector<Wide*> added;
  for (int i = 0; i < 8; ++i) added.push_back(o.add<Wide>());
  for (Wide* w : added) EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % alignof(Wide), 0u);
  tw->destroyImmediate(o);
}

// A component made where a destroyed one stood is not reached through the
// destroyed one's handles, whichever order objects go in.
TEST(SmallBlocks, HandlesOfFreedObjectsStayEmptyWhenTheirBlocksAreReused) {
  test::TestWorld tw;
  std::vector<SceneObject*> objects;
  std::vector<Handle<Plain>> handles;
  std::vector<Handle<SceneObject>> objectHandles;
  for (int i = 0; i < 64; ++i) {
    auto& o = tw->createObject("o" + std::to_string(i));
    tw->createObject("child", &o.node());
    auto* p = o.add<Plain>();
    p->value = i;
    objects.push_back(&o);
    handles.emplace_back(p);
    objectHandles.emplace_back(&o);
  }
  // Every third one goes, one at a time, then as many new ones are made.
  std::set<const void*> oldPlaces;
  for (int i = 0; i < 64; i += 3) {
    oldPlaces.insert(handles[static_cast<size_t>(i)].get());
    tw->destroyImmediate(*objects[static_cast<size_t>(i)]);
  }
  size_t reused = 0;
  std::vector<Handle<Plain>> fresh;
  for (int i = 0; i < 22; ++i) {
    auto& o = tw->createObject("new");
    auto* p = o.add<Plain>();
    p->value = 1000 + i;
    reused += oldPlaces.count(p);
    fresh.emplace_back(p);
  }
  if (blocks::pooled()) {
    EXPECT_GT(reused, 0u);
  }
  for (int i = 0; i < 64; ++i) {
    auto k = static_cast<size_t>(i);
    if (i % 3 == 0) {
      EXPECT_FALSE(handles[k]) << i;
      EXPECT_FALSE(objectHandles[k]) << i;
    } else {
      ASSERT_TRUE(handles[k]) << i;
      EXPECT_EQ(handles[k]->value, i);
      EXPECT_EQ(objectHandles[k]->node().childCount(), 1u);
    }
  }
  for (size_t i = 0; i < fresh.size(); ++i) {
    ASSERT_TRUE(fresh[i]);
    EXPECT_EQ(fresh[i]->value, 1000 + static_cast<int>(i));
  }
  EXPECT_EQ(tw->objectCount(), 64u * 2 - 22u * 2 + 22u);
}

}  // namespace
}  // namespace kelto
