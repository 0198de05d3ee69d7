/*
 * Holds a drag package as a list of items, each a private copy of the given bytes with its type;
 * the getters read items by index and answer an out-of-range index with size 0, type kError or an
 * empty string.
 */
#include "platform/gui/CDropSource.h"

#include <cstring>

namespace VSTGUI {

CDropSource::CDropSource(const void* buffer, uint32 bufferSize, Type type) { add(buffer, bufferSize, type); }

// A null buffer is accepted only with size 0, which adds an empty item.
bool CDropSource::add(const void* buffer, uint32 bufferSize, Type type) {
  if (!buffer && bufferSize > 0) return false;
  Item item;
  item.type = type;
  item.bytes.assign(static_cast<const char*>(buffer), static_cast<const char*>(buffer) + bufferSize);
  items.push_back(std::move(item));
  return true;
}

uint32 CDropSource::getDataSize(uint32 index) const {
  return index < items.size() ? static_cast<uint32>(items[index].bytes.size()) : 0;
}

IDataPackage::Type CDropSource::getDataType(uint32 index) const {
  return index < items.size() ? items[index].type : kError;
}

uint32 CDropSource::getData(uint32 index, const void*& buffer, Type& type) const {
  if (index >= items.size()) {
    buffer = nullptr;
    type = kError;
    return 0;
  }
  buffer = items[index].bytes.data();
  type = items[index].type;
  return static_cast<uint32>(items[index].bytes.size());
}

// Binary items give an empty string; text stops at the first zero byte or at the end of the bytes.
std::string CDropSource::getString(uint32 index) const {
  if (index >= items.size() || items[index].type == kBinary) return std::string();
  const std::vector<char>& b = items[index].bytes;
  // Up to the first zero: the size given may count the terminator.
  return std::string(b.data(), strnlen(b.data(), b.size()));
}

}  // namespace VSTGUI
