/*
 * Opens the key dialog, feeds it key events and reads back what was stored or sent to the
 * simulated keyboard, so that tests can check both ends. The dialog runs modally, so code that
 * acts on it has to run from a timer inside that modal run. Key events go synchronously to the
 * modal dialog if one is up, so their effect can be checked right after the call. Store access
 * takes the key store lock for one call at a time, and matrix reads come straight from the
 * simulator.
 */
#include "KeyDialogDriver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <mutex>

#include "controls/ControlId.h"
#include "korvel/korvel_sim.h"
#include "lang/LanguageTables.h"
#include "model/KeyStore.h"
#include "platform/KeyTranslator.h"
#include "platform/StoreLocks.h"

namespace rx::keystest {

ui::Vantor_DlgComposite& DialogOf(test::MainWindowSession& session) {
    return *session.Window().findChild<ui::Vantor_DlgComposite*>();
}

// The click returns only once the modal run is over, so `inside` is called from the timer during
// the click and has finished when the result is returned.
bool WithDialog(test::MainWindowSession& session, int id,
                const std::function<void(ui::Vantor_DlgComposite&)>& inside) {
    bool cameUp = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<ui::Vantor_DlgComposite*>(QApplication::activeModalWidget());
        if (dialog == nullptr || cameUp) {
            return;
        }
        // Set before `inside` runs, because `inside` may spin the event loop itself and a further
        // tick must not start it again.
        cameUp = true;
        poll.stop();
        inside(*dialog);
        if (dialog->isVisible()) {
            dialog->CancelEditing();
        }
    });
    poll.start();
    session.Button(id).click();
    return cameUp;
}

namespace {

void SendKey(QEvent::Type type, std::uint32_t evdevCode, bool autoRepeat, Qt::Key key) {
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr) {
        target = QApplication::activeWindow();
    }
    QKeyEvent event(type, key, Qt::NoModifier, evdevCode + platform::kNativeScanCodeOffset, 0, 0,
                    QString(), autoRepeat);
    // With no modal widget and no active window the application object gets the event, so
    // application-wide filters still see the key.
    QApplication::sendEvent(target != nullptr ? static_cast<QObject*>(target) : qApp, &event);
}

}  // namespace

void Press(std::uint32_t evdevCode, bool autoRepeat, Qt::Key key) {
    SendKey(QEvent::KeyPress, evdevCode, autoRepeat, key);
}

void Release(std::uint32_t evdevCode, Qt::Key key) {
    SendKey(QEvent::KeyRelease, evdevCode, false, key);
}

void Type(std::uint32_t evdevCode, Qt::Key key) {
    Press(evdevCode, false, key);
    Release(evdevCode, key);
}

void ClickCaptureField(ui::Vantor_DlgComposite& dialog) {
    QTest::mouseClick(controls::FindControl(dialog, ui::kKeyNameId), Qt::LeftButton);
}

QString CapturedName(ui::Vantor_DlgComposite& dialog) {
    return static_cast<QLineEdit*>(controls::FindControl(dialog, ui::kKeyNameId))->text();
}

model::KeyEntry EntryOf(int page, int slot) {
    std::lock_guard lock(platform::KeyStoreLock());
    return model::ProcessKeyStore().Entry(page, slot);
}

void SetEntry(int page, int slot, const model::KeyEntry& entry) {
    std::lock_guard lock(platform::KeyStoreLock());
    model::ProcessKeyStore().SetEntry(page, slot, entry);
}

// The matrices lie one after another in their area, so profile 2 starts at twice the matrix size.
std::vector<std::uint8_t> SimMatrix(int profile) {
    std::vector<std::uint8_t> matrix(KORVEL_SIM_KEY_MATRIX_SIZE);
    korvel_sim_read_area(KORVEL_SIM_AREA_KEY_MATRICES,
                         static_cast<std::uint32_t>(profile * KORVEL_SIM_KEY_MATRIX_SIZE),
                         matrix.data(), KORVEL_SIM_KEY_MATRIX_SIZE);
    return matrix;
}

std::vector<std::uint8_t> SimDefaultMatrix() {
    std::vector<std::uint8_t> matrix(KORVEL_SIM_KEY_MATRIX_SIZE);
    korvel_sim_read_area(KORVEL_SIM_AREA_DEFAULT_MATRIX, 0, matrix.data(),
                         KORVEL_SIM_KEY_MATRIX_SIZE);
    return matrix;
}

// Each position takes three bytes, so a match at k = 5 was read from bytes 15 to 17. Returns -1
// when no key has that default.
int MatrixPositionOfUsage(std::uint8_t usage) {
    const auto matrix = SimDefaultMatrix();
    for (int k = 0; k < KORVEL_SIM_KEY_MATRIX_SIZE / 3; ++k) {
        if (matrix[3 * k] == 2 && matrix[3 * k + 1] == 2 && matrix[3 * k + 2] == usage) {
            return k;
        }
    }
    return -1;
}

std::vector<std::uint8_t> CodeAt(const std::vector<std::uint8_t>& matrix, int position) {
    return {matrix.begin() + 3 * position, matrix.begin() + 3 * position + 3};
}

QString Text(const char16_t* key) {
    return QString::fromStdU16String(skin::LoadText(key, 0));
}

}  // namespace rx::keystest
