/*
 * Settles which pool a reader and its user share, filling in zero properties before the pool sees
 * them.
 */
#include "platform/media/AsyncReader.h"

namespace qvl::media {

HResult AsyncReader::RequestAllocator(std::shared_ptr<Allocator> preferred, const AllocatorProperties& wanted,
                                      std::shared_ptr<Allocator>& actual) {
  AllocatorProperties props = wanted;
  if (props.buffers == 0) props.buffers = 4;
  if (props.bufferSize == 0) props.bufferSize = 4096;
  if (props.alignment == 0) props.alignment = 1;
  auto allocator = preferred ? std::move(preferred) : std::make_shared<Allocator>();
  AllocatorProperties got;
  const HResult hr = allocator->SetProperties(props, got);
  // A preferred pool that is committed or has samples out fails here, and actual stays untouched.
  if (Failed(hr)) return hr;
  actual = std::move(allocator);
  return kOk;
}

}  // namespace qvl::media
