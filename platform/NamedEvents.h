// The program's named events, visible to other processes of the same user for the lifetime of the
// main window: POSIX named semaphores (value 0) named "/" + prefix + "Main_NN" + "." + uid, with
// NN = 01 to 208. The program itself never signals or waits on them.
#pragma once

#include <semaphore.h>

#include <string>
#include <utility>
#include <vector>

namespace rx::platform {

inline constexpr int kNamedEventCount = 208;
inline constexpr const char* kNamedEventPrefix = "Vantor_Event_";

class NamedEvents {
  public:
    explicit NamedEvents(std::string prefix = kNamedEventPrefix);
    ~NamedEvents();
    NamedEvents(const NamedEvents&) = delete;
    NamedEvents& operator=(const NamedEvents&) = delete;

    // The system name of event `number` (1 to 208).
    std::string Name(int number) const;
    // Creates (or opens, when a previous run left them) all events. 1 when all exist, 0 otherwise;
    // those that could be created are kept either way.
    [[nodiscard]] int Create();
    // Closes and removes every event created; safe to call more than once.
    void Close();

  private:
    std::string prefix_;
    std::vector<std::pair<std::string, sem_t*>> events_;
};

}  // namespace rx::platform
