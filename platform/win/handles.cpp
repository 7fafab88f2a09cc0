/*
 * Maps opaque handle values to object pointers and, separately, remembers which raw pointers are
 * live objects of which kind. Adding fills an entry and packs its index and generation into the
 * handle; looking up or removing decodes that value again and refuses it unless entry, kind and
 * generation agree. Freed entries go on a free list and come back under a new generation. The
 * public calls hold the table's mutex while they touch it, so the lookup helper expects it to be
 * held already. The table stores pointers and deletes none, so whoever takes an object out must
 * dispose of it.
 */
#include "platform/win/handles.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace plat::win::handles {

namespace {

// An entry: the object, its kind (0 while free) and a generation that changes
// every time the entry is freed, so that a handle made before names nothing.
struct Entry {
  void* object = nullptr;
  Kind kind{};
  bool used = false;
  uint16_t generation = 1;
};

// Opaque values: bit 31 set, then 15 bits of entry index + 1 and 16 bits of
// generation. Kept away from small integers, null and -1.
constexpr uintptr_t kOpaqueTag = uintptr_t(1) << 31;
// The largest index + 1 is then 0x7FFF, which just fills bits 16 to 30 and leaves the tag bit
// alone.
constexpr uint32_t kMaxEntries = 0x7FFF;

struct Table {
  std::mutex lock;
  std::vector<Entry> entries;
  std::vector<uint32_t> free;
  std::unordered_map<const void*, Kind> objects;
};

// Allocated once and not deleted, so the table can still be used by destructors that run at
// program exit.
Table& T() {
  static Table* t = new Table;
  return *t;
}

// Index 0 with generation 1 gives 0x80010001. The + 1 leaves an index field of 0 free to mean "no
// entry".
void* encode(uint32_t index, uint16_t generation) {
  return reinterpret_cast<void*>(kOpaqueTag | (uintptr_t(index + 1) << 16) | generation);
}

// The entry a handle names, or nullptr when the value is no live handle of `kind`.
Entry* find(Table& t, const void* handle, Kind kind) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  if ((v & kOpaqueTag) == 0) return nullptr;
  uint32_t index = uint32_t((v & ~kOpaqueTag) >> 16);
  if (index == 0 || index > t.entries.size()) return nullptr;
  Entry& e = t.entries[index - 1];
  if (!e.used || e.kind != kind || e.generation != uint16_t(v & 0xFFFF)) return nullptr;
  return &e;
}

}  // namespace

void* add(Kind kind, void* object) {
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    if (t.entries.size() >= kMaxEntries) return nullptr;
    index = uint32_t(t.entries.size());
    t.entries.emplace_back();
  }
  // Taken after emplace_back, which may move the whole vector. The generation is left as the last
  // free set it.
  Entry& e = t.entries[index];
  e.object = object;
  e.kind = kind;
  e.used = true;
  return encode(index, e.generation);
}

void* get(const void* handle, Kind kind) {
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  Entry* e = find(t, handle, kind);
  return e ? e->object : nullptr;
}

void* remove(const void* handle, Kind kind) {
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  Entry* e = find(t, handle, kind);
  if (!e) return nullptr;
  void* object = e->object;
  e->object = nullptr;
  e->used = false;
  // The generation wraps from 0xFFFF to 1, skipping 0.
  if (++e->generation == 0) e->generation = 1;
  t.free.push_back(uint32_t(e - t.entries.data()));
  return object;
}

void addObject(Kind kind, const void* object) {
  if (!object) return;
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  // Entering a pointer again replaces its kind; there is no count of entries per pointer.
  t.objects[object] = kind;
}

bool live(Kind kind, const void* object) {
  if (!object) return false;
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(object);
  return it != t.objects.end() && it->second == kind;
}

void removeObject(Kind kind, const void* object) {
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.objects.find(object);
  // A pointer entered under another kind stays in the table.
  if (it != t.objects.end() && it->second == kind) t.objects.erase(it);
}

int count(Kind kind) {
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  int n = 0;
  for (const Entry& e : t.entries) n += e.used && e.kind == kind;
  for (const auto& [object, k] : t.objects) n += k == kind;
  return n;
}

// Empties both forms under one lock: opaque entries in index order, then interface pointers in no
// fixed order.
std::vector<void*> clear(Kind kind) {
  Table& t = T();
  std::lock_guard<std::mutex> guard(t.lock);
  std::vector<void*> objects;
  for (uint32_t i = 0; i < t.entries.size(); ++i) {
    Entry& e = t.entries[i];
    if (!e.used || e.kind != kind) continue;
    objects.push_back(e.object);
    e.object = nullptr;
    e.used = false;
    if (++e.generation == 0) e.generation = 1;
    t.free.push_back(i);
  }
  for (auto it = t.objects.begin(); it != t.objects.end();) {
    if (it->second == kind) {
      objects.push_back(const_cast<void*>(it->first));
      it = t.objects.erase(it);
    } else {
      ++it;
    }
  }
  return objects;
}

}  // namespace plat::win::handles
