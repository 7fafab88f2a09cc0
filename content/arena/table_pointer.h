// The pointer through which a built-in table that takes time to build is reached
// (the move set: its records, move lists and motion layouts). It reads like a plain
// `const T*` (compare it, dereference it, copy it into one, assign one to it), but
// until something else is assigned it stands for the built-in table and builds that
// only when first read, so a program or test that never reads it never pays for it.
// It has no dynamic initialiser of its own (declare it constinit).
#pragma once

#include <atomic>

namespace content::arena {

template <class T>
class TablePointer {
 public:
  using Builder = const T& (*)();
  constexpr explicit TablePointer(Builder builtin) : builtin_(builtin) {}
  TablePointer(const TablePointer&) = delete;
  TablePointer& operator=(const TablePointer&) = delete;

  // The table in use: the one assigned last (nullptr included), else the built-in one.
  const T* get() const {
    if (chosen_.load(std::memory_order_acquire)) return table_.load(std::memory_order_acquire);
    return &builtin_();
  }
  operator const T*() const { return get(); }
  const T& operator*() const { return *get(); }
  const T* operator->() const { return get(); }

  TablePointer& operator=(const T* table) {
    table_.store(table, std::memory_order_release);
    chosen_.store(true, std::memory_order_release);
    return *this;
  }
  // Back to the built-in table (still built only when read).
  void reset() { chosen_.store(false, std::memory_order_release); }

 private:
  Builder builtin_;
  std::atomic<const T*> table_{nullptr};
  std::atomic<bool> chosen_{false};
};

}  // namespace content::arena
