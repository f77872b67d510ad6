// Message boxes and file dialogs behind one interface, so that the model and the device layer can
// ask the user without knowing the toolkit, and tests can answer and read every prompt.
//
// A prompt waits for the user. Nobody may ask while holding a lock another thread could need to
// let the answer come (the key store lock, the send lock): release it first, then ask.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rx::platform {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry };
enum class PromptIcon { None, Information, Warning, Error, Question };

// Whether a box with `buttons` has a button that gives `answer`.
bool Offers(PromptButtons buttons, PromptAnswer answer);
// The answer of a box whose default button was not named: Ok for an OK box, No for Yes/No,
// Cancel otherwise. The declining choice, so that a box nobody answers changes nothing.
PromptAnswer DecliningAnswer(PromptButtons buttons);

// A message box as a prompt shows it.
struct MessageRequest {
    std::u16string text;
    std::u16string caption;
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    // Kept above other windows.
    bool topMost = false;
    // The button that has the focus, and the answer when nobody can answer; one of `buttons`.
    PromptAnswer defaultButton = PromptAnswer::Ok;
};

// An open or save file dialog.
struct FileRequest {
    std::u16string caption;
    // Where the dialog starts; empty for the current folder.
    std::filesystem::path folder;
    // The name the dialog suggests. A wildcard pattern such as "*.vnp" suggests no name: the
    // filters already show those files.
    std::u16string name;
    // "Description (*.ext)" each, the first one chosen.
    std::vector<std::u16string> filters;
    // Appended, after a dot, to a name the user gives without an extension; empty for none.
    std::u16string defaultExtension;
    // Save dialogs only: ask before an existing file is replaced.
    bool confirmOverwrite = false;
};

class Prompt {
  public:
    virtual ~Prompt() = default;

    // A modal message box. Without `defaultButton`, or with one the box does not have, the
    // default is the declining answer.
    PromptAnswer Message(const std::u16string& text, const std::u16string& caption,
                         PromptButtons buttons, PromptIcon icon, bool topMost,
                         std::optional<PromptAnswer> defaultButton = std::nullopt);

    virtual PromptAnswer Ask(const MessageRequest& request) = 0;
    // The chosen file, or nullopt when cancelled.
    virtual std::optional<std::filesystem::path> OpenFile(const FileRequest& request) = 0;
    virtual std::optional<std::filesystem::path> SaveFile(const FileRequest& request) = 0;
    // The colour dialog; colours are 0x00BBGGRR. nullopt when cancelled.
    virtual std::optional<std::uint32_t> PickColour(std::uint32_t initial) = 0;

    // Called at the start of the program's closing sequence: from then on every question, also
    // one already waiting, gets its default answer at once, so no thread the closing sequence
    // waits for stays blocked on the user. Prompts that never wait need do nothing.
    virtual void Shutdown() {}
};

// The process-wide prompt. Until one is installed, a silent prompt gives every question its
// default answer and records nothing.
Prompt& CurrentPrompt();
// Installs `prompt` (not owned; null restores the silent one). Returns the previous one.
Prompt* SetPrompt(Prompt* prompt);

}  // namespace rx::platform
