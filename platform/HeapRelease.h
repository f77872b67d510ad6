// Keeping the allocator's idle memory small in a program that sits in the tray for days.
#pragma once

namespace rx::platform {

// Before any thread starts: few allocator arenas (each idle thread would otherwise keep one with
// its free pages), and large blocks always mapped on their own, so that a freed picture goes back
// to the system at once instead of staying in the heap.
void LimitAllocatorArenas();

// Hands the free pages of every arena back to the system.
void ReturnFreeMemory();

}  // namespace rx::platform
