/*
 * Drops one reference; the last forget runs beforeDelete, then deletes.
 */
#include "platform/gui/CBaseObject.h"

namespace VSTGUI {

void CBaseObject::forget() {
  if (nbReference.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    beforeDelete();
    delete this;
  }
}

}  // namespace VSTGUI
