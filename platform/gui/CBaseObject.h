// Basic types of the GUI kit and the reference-counted base of its objects.
#pragma once

#include <atomic>
#include <cstdint>

namespace VSTGUI {

typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;
typedef double CCoord;
typedef const char* IdStringPtr;

enum CMessageResult { kMessageUnknown = 0, kMessageNotified = 1 };

// Reference counted object. A new object holds one reference; remember() adds one,
// forget() drops one and deletes the object at zero. Counting is atomic so that a
// reference may be dropped on another thread than the one that took it.
class CBaseObject {
 public:
  CBaseObject() : nbReference(1) {}
  virtual ~CBaseObject() {}
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;

  virtual void forget();
  virtual void remember() { nbReference.fetch_add(1, std::memory_order_relaxed); }
  virtual int32 getNbReference() const { return nbReference.load(std::memory_order_relaxed); }
  virtual CMessageResult notify(CBaseObject* sender, IdStringPtr message) { return kMessageUnknown; }
  // Called once, right before the object is deleted by its last forget().
  virtual void beforeDelete() {}
  virtual bool isTypeOf(IdStringPtr s) const { return false; }
  virtual CBaseObject* newCopy() const { return nullptr; }

 private:
  std::atomic<int32> nbReference;
};

// Holds one reference for the lifetime of a scope.
class CBaseObjectGuard {
 public:
  explicit CBaseObjectGuard(CBaseObject* obj) : obj(obj) {
    if (obj) obj->remember();
  }
  ~CBaseObjectGuard() {
    if (obj) obj->forget();
  }
  CBaseObjectGuard(const CBaseObjectGuard&) = delete;
  CBaseObjectGuard& operator=(const CBaseObjectGuard&) = delete;

 private:
  CBaseObject* obj;
};

}  // namespace VSTGUI
