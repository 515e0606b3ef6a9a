#pragma once
// Base of everything a Ref can point at: scene objects and components. Each live engine object owns one
// slot of the world's handle table; its generation is unique for the whole process, so a Ref taken in
// one world never resolves in another.
#include <cstdint>

namespace eng {

class World;

struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = empty
  bool operator==(const Handle&) const = default;
};

class EngineObject {
 public:
  EngineObject() = default;
  EngineObject(const EngineObject&) = delete;
  EngineObject& operator=(const EngineObject&) = delete;
  virtual ~EngineObject() = default;

  Handle handle() const { return handle_; }

 private:
  friend class World;
  Handle handle_;
};

// Looks a handle up in the current world; nullptr when the target is gone or there is no world.
EngineObject* resolveHandle(Handle h);

}  // namespace eng
