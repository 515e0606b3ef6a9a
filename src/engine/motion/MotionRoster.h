#pragma once
// MotionRoster<T>: the components of one kind that the motion system advances, in the order they were
// enabled. A component joins when it is enabled on an active object and leaves when it is disabled, so a
// disabled component or one on an inactive object never moves. Entries are handles: one whose component
// has gone reads as null and is dropped at the next compaction.
//
// T declares `size_t rosterSlot_ = 0;` (0: not listed) and befriends MotionRoster<T>.
#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

template <class T>
class MotionRoster {
 public:
  void add(T& c) {
    if (c.rosterSlot_ != 0) return;
    entries_.push_back(Ref<T>(c));
    c.rosterSlot_ = entries_.size();
  }
  void remove(T& c) {
    if (c.rosterSlot_ == 0) return;
    if (c.rosterSlot_ <= entries_.size()) entries_[c.rosterSlot_ - 1].reset();
    c.rosterSlot_ = 0;
    holes_ = true;
  }

  // Calls f on every listed component. Components listed during the pass wait for the next one; removals
  // during the pass only leave holes, filled afterwards.
  template <class F>
  void each(F&& f) {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      T* c = entries_[i].get();
      if (!c) {
        holes_ = true;
        continue;
      }
      f(*c);
    }
    compact();
  }

  size_t size() const { return entries_.size(); }

 private:
  void compact() {
    if (!holes_) return;
    size_t out = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      T* c = entries_[i].get();
      if (!c) continue;
      entries_[out] = entries_[i];
      c->rosterSlot_ = ++out;
    }
    entries_.resize(out);
    holes_ = false;
  }

  std::vector<Ref<T>> entries_;
  bool holes_ = false;
};

}  // namespace eng
