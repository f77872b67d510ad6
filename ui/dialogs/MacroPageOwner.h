// What the macro page asks of the dialog that owns it.
#pragma once

#include <chrono>
#include <cstdint>

class QWidget;

namespace rx::ui {

class MacroPageOwner {
  public:
    virtual int CurrentProfile() const = 0;
    virtual int Language() const = 0;
    // The page's lists differ from what the owner last saved.
    virtual void MarkModified() = 0;
    // The key store changed: the window's Apply must become available.
    virtual void EnableApply() = 0;
    // The prompt and mark of entry `entryNumber` of the image, as for an empty entry.
    virtual void ResetKeyPrompt(int entryNumber) = 0;
    // The widget that takes the keyboard while recording; may be null.
    virtual QWidget* RecordingGrabber() = 0;
    // Milliseconds of a steady clock; only differences count, so the wrap is harmless.
    virtual std::uint32_t TickCount() const {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }

  protected:
    ~MacroPageOwner() = default;
};

}  // namespace rx::ui
