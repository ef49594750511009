// The live object count. Every object lives on the host's user-interface thread, but an atomic costs
// nothing and keeps the count honest should a host ever release from elsewhere.
#include "addin/core/liveobjects.h"

#include <atomic>

namespace horalux::core {
namespace {
std::atomic<std::int64_t> g_live{0};
}

LiveObject::LiveObject() {
    ++g_live;
}

LiveObject::LiveObject(const LiveObject&) {
    ++g_live;
}

LiveObject::~LiveObject() {
    --g_live;
}

std::int64_t liveObjectCount() {
    return g_live.load();
}

}  // namespace horalux::core
