/*
 * Creates a numbered set of POSIX semaphores and keeps each name with its handle, so that Close,
 * which the destructor also runs, can remove them again.
 */
#include "platform/NamedEvents.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace rx::platform {

NamedEvents::NamedEvents(std::string prefix) : prefix_(std::move(prefix)) {}

NamedEvents::~NamedEvents() {
    Close();
}

std::string NamedEvents::Name(int number) const {
    char digits[16];
    // Two digits are a minimum: 7 gives Main_07, 208 gives Main_208.
    std::snprintf(digits, sizeof digits, "Main_%02d", number);
    return "/" + prefix_ + digits + "." + std::to_string(getuid());
}

int NamedEvents::Create() {
    // Dropping the earlier set first keeps a repeated call from listing the same names twice.
    Close();
    int result = 1;
    for (int number = 1; number <= kNamedEventCount; ++number) {
        std::string name = Name(number);
        sem_t* sem = sem_open(name.c_str(), O_CREAT, 0600, 0);
        if (sem == SEM_FAILED) {
            result = 0;
            continue;
        }
        events_.emplace_back(std::move(name), sem);
    }
    return result;
}

void NamedEvents::Close() {
    for (auto& [name, sem] : events_) {
        sem_close(sem);
        sem_unlink(name.c_str());
    }
    events_.clear();
}

}  // namespace rx::platform
