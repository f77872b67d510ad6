#include "ui/main/CommandTable.h"

#include <ranges>

namespace rx::ui {

void CommandTable::Add(int id, Handler handler, WhileBusy whileBusy) {
    single_[id] = {std::move(handler), whileBusy};
}

void CommandTable::AddRange(int first, int last, Handler handler) {
    ranges_.push_back({first, last, std::move(handler)});
}

bool CommandTable::Run(int id, bool keyboardBusy) const {
    // A handler may register commands itself: run a copy, so the entry may be replaced meanwhile.
    if (const auto found = single_.find(id); found != single_.end()) {
        if (keyboardBusy && found->second.whileBusy == WhileBusy::Refused) {
            return false;
        }
        const Handler handler = found->second.handler;
        handler(id);
        return true;
    }
    if (keyboardBusy) {
        return false;  // the ranges select profiles
    }
    for (const Range& range : ranges_ | std::views::reverse) {
        if (id >= range.first && id <= range.last) {
            const Handler handler = range.handler;
            handler(id);
            return true;
        }
    }
    return false;
}

}  // namespace rx::ui
