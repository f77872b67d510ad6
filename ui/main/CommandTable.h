// The main window's command table: which handler a click on a control or a menu command runs.
// The window registers its own commands, and each part it owns (the lighting panel, the About box,
// the dialogs it opens) registers the commands of its controls, instead of one growing switch.
// While the keyboard is busy with a write, only the commands registered as running then run: the
// others may touch the keyboard or the key store, and do nothing until the write has completed.
#pragma once

#include <functional>
#include <map>
#include <vector>

namespace rx::ui {

class CommandTable {
  public:
    using Handler = std::function<void(int id)>;
    enum class WhileBusy { Refused, Runs };

    // Runs `handler` for command `id`. A later registration of the same id replaces the earlier.
    void Add(int id, Handler handler, WhileBusy whileBusy = WhileBusy::Refused);
    // Runs `handler` for every command from `first` to `last`; single ids take precedence, and a
    // later range over the same ids wins.
    void AddRange(int first, int last, Handler handler);
    // Runs the handler of `id` unless the keyboard is busy and the command is refused then. True
    // when one ran.
    bool Run(int id, bool keyboardBusy) const;

  private:
    struct Entry {
        Handler handler;
        WhileBusy whileBusy;
    };
    struct Range {
        int first;
        int last;
        Handler handler;
    };
    std::map<int, Entry> single_;
    std::vector<Range> ranges_;
};

}  // namespace rx::ui
