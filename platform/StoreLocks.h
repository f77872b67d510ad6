// The two locks of the key store, alive for the whole process. The key store lock guards the
// key-assignment image, the macro list and the string table and may be taken again by the thread
// holding it; the send lock guards the send copy. A thread that needs both takes the key store
// lock first.
#pragma once

#include <mutex>

namespace rx::platform {

std::recursive_mutex& KeyStoreLock();
std::mutex& SendLock();

}  // namespace rx::platform
