/*
 * Hands out two process-wide mutexes, each created when first asked for.
 */
#include "platform/StoreLocks.h"

namespace rx::platform {

std::recursive_mutex& KeyStoreLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::mutex& SendLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace rx::platform
