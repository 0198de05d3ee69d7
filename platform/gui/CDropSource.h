// A data package made by the program, for a drag out of the window: items of bytes with a
// type each, copied in.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/CView.h"

namespace VSTGUI {

class CDropSource : public IDataPackage {
 public:
  CDropSource() {}
  // One item; a file path is given with its terminating zero, as the editor does.
  CDropSource(const void* buffer, uint32 bufferSize, Type type);

  bool add(const void* buffer, uint32 bufferSize, Type type);

  uint32 getCount() const override { return static_cast<uint32>(items.size()); }
  uint32 getDataSize(uint32 index) const override;
  Type getDataType(uint32 index) const override;
  uint32 getData(uint32 index, const void*& buffer, Type& type) const override;

  // The item as a C string (a file path or a text), empty when out of range or not text.
  std::string getString(uint32 index) const;

 private:
  struct Item {
    std::vector<char> bytes;
    Type type;
  };
  std::vector<Item> items;
};

}  // namespace VSTGUI
