// A count of the add-in's objects that its host holds, so a plug-in library knows when it may be unloaded.
#pragma once

#include <cstdint>

namespace horalux::core {

// A member of every object the add-in hands to its host: counted while it lives.
class LiveObject {
  public:
    LiveObject();
    LiveObject(const LiveObject&);
    LiveObject& operator=(const LiveObject&) = default;
    ~LiveObject();
};

// How many counted objects exist now.
std::int64_t liveObjectCount();

}  // namespace horalux::core
