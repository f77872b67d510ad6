// Drives the key assignment dialog of an in-process main window: opens it with a click and acts
// inside its modal run, types keys as the desktop delivers them, reads the simulated keyboard.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/KeyEntry.h"
#include "tests/support/MainWindowSession.h"
#include "ui/dialogs/Vantor_DlgComposite.h"

namespace rx::keystest {

// The main window's A and G1 buttons, and the key id of A.
constexpr int kButtonA = 1058;
constexpr int kButtonG1 = 1000;
constexpr std::uint16_t kKeyA = 30;

// The dialog the window owns.
ui::Vantor_DlgComposite& DialogOf(test::MainWindowSession& session);
// Clicks control `id` of the main window; once the dialog is up, runs `inside`, then cancels the
// dialog if `inside` left it open. False when the dialog did not come up.
bool WithDialog(test::MainWindowSession& session, int id,
                const std::function<void(ui::Vantor_DlgComposite&)>& inside);

// A key event as the desktop delivers it, with the evdev code of the key and, for keys the
// widgets act on, its Qt key.
void Press(std::uint32_t evdevCode, bool autoRepeat = false, Qt::Key key = Qt::Key_unknown);
void Release(std::uint32_t evdevCode, Qt::Key key = Qt::Key_unknown);
void Type(std::uint32_t evdevCode, Qt::Key key = Qt::Key_unknown);

// Clicks the key name field: the single-key capture listens for one key.
void ClickCaptureField(ui::Vantor_DlgComposite& dialog);
// The key name field's text.
QString CapturedName(ui::Vantor_DlgComposite& dialog);

model::KeyEntry EntryOf(int page, int slot);
void SetEntry(int page, int slot, const model::KeyEntry& entry);
// The simulated keyboard's key matrix of `profile` and its default matrix.
std::vector<std::uint8_t> SimMatrix(int profile);
std::vector<std::uint8_t> SimDefaultMatrix();
// The position of the key whose default code is {2, 2, usage}.
int MatrixPositionOfUsage(std::uint8_t usage);
// The code at `position` of a matrix.
std::vector<std::uint8_t> CodeAt(const std::vector<std::uint8_t>& matrix, int position);

QString Text(const char16_t* key);

}  // namespace rx::keystest
