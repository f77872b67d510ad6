// The prompt of the program: Qt message boxes, the toolkit's own file dialogs and the colour
// dialog. Any thread may ask; a question from another thread is carried to the user-interface
// thread and its asker waits for the answer. Questions from several threads are shown one after
// the other. After Shutdown, or when no application (or no user-interface thread) is there to
// answer, every question gets its default answer at once; a prompt made after the application
// also stops asking when the application's main event loop ends.
#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Prompt.h"

namespace rx::platform {

struct QtPromptState;

class QtPrompt final : public Prompt {
  public:
    // Shows a dialog and returns its result; the standard one runs it modally.
    using DialogRunner = std::function<int(QDialog& dialog)>;

    QtPrompt();
    ~QtPrompt() override;
    QtPrompt(const QtPrompt&) = delete;
    QtPrompt& operator=(const QtPrompt&) = delete;

    // The window the dialogs belong to, shown over it while it is visible. User-interface thread.
    void SetOwner(QWidget* owner);
    // Replaces how dialogs are shown, so that tests can look at a dialog and answer it without
    // a modal loop; null restores the modal run. The runner is called on the user-interface
    // thread. Set it while nobody is asking.
    void SetDialogRunner(DialogRunner runner);

    PromptAnswer Ask(const MessageRequest& request) override;
    std::optional<std::filesystem::path> OpenFile(const FileRequest& request) override;
    std::optional<std::filesystem::path> SaveFile(const FileRequest& request) override;
    std::optional<std::uint32_t> PickColour(std::uint32_t initial) override;
    // Also closes the dialogs on screen.
    void Shutdown() override;

  private:
    // Shared with the questions on their way, which may outlive the prompt.
    std::shared_ptr<QtPromptState> state_;
};

}  // namespace rx::platform
