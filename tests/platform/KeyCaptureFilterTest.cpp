#include "platform/qt/KeyCaptureFilter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QTest>
#include <vector>

namespace rx::platform {
namespace {

// Made once and never destroyed: tearing the application down among the other statics at exit
// crashes inside the toolkit.
QApplication& App() {
    static int argc = 1;
    static char name[] = "key_capture_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class KeyCapture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { App(); }

    void SetUp() override {
        edit_.show();
        edit_.activateWindow();
        edit_.setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit_));
    }

    // A key event as X11 delivers it: the native scan code is the evdev code plus 8.
    void Send(QEvent::Type type, std::uint32_t evdev, Qt::Key key, const QString& text,
              bool autoRepeat = false, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers, evdev + 8, 0, 0, text, autoRepeat);
        QApplication::sendEvent(&edit_, &event);
    }

    QLineEdit edit_;
    KeyCaptureFilter filter_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> messages_;
    KeyCaptureFilter::KeyMessageHandler record_ = [this](std::uint32_t vk, std::uint32_t lParam) {
        messages_.emplace_back(vk, lParam);
    };
};

TEST_F(KeyCapture, SwallowsKeysAndReportsThemAsKeyMessages) {
    Send(QEvent::KeyPress, 30, Qt::Key_A, "a");
    EXPECT_EQ(edit_.text(), "a");  // not capturing: the widget gets the key

    filter_.Start(record_, &edit_);
    EXPECT_TRUE(filter_.IsCapturing());
    Send(QEvent::KeyPress, 30, Qt::Key_A, "a");
    Send(QEvent::KeyPress, 30, Qt::Key_A, "a", true);
    Send(QEvent::KeyRelease, 30, Qt::Key_A, "a", true);  // X11's half of a repeat: dropped
    Send(QEvent::KeyRelease, 30, Qt::Key_A, "a");
    Send(QEvent::KeyPress, 119, Qt::Key_Pause, "", false, Qt::ControlModifier);
    Send(QEvent::KeyPress, 240, Qt::Key_unknown, "x");  // unknown key: passed on, not reported
    EXPECT_EQ(edit_.text(), "ax");
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> expected = {
        {0x41, 0x001E0001}, {0x41, 0x401E0001}, {0x41, 0xC01E0001}, {0x03, 0x01460001}};
    EXPECT_EQ(messages_, expected);

    filter_.Stop();
    EXPECT_FALSE(filter_.IsCapturing());
    Send(QEvent::KeyPress, 48, Qt::Key_B, "b");
    EXPECT_EQ(edit_.text(), "axb");
    EXPECT_EQ(messages_.size(), expected.size());
}

TEST_F(KeyCapture, ListenersOfAWindowShareItsGrabWhileItIsShown) {
    KeyCaptureFilter other;
    filter_.Start(record_, &edit_);
    other.Start(record_, &edit_);
    EXPECT_TRUE(KeyboardGrabbedBy(edit_));
    filter_.Stop();
    EXPECT_TRUE(KeyboardGrabbedBy(edit_));  // the other one still listens
    other.Stop();
    EXPECT_FALSE(KeyboardGrabbedBy(edit_));

    // A hidden window cannot hold the grab; listening works without it.
    QLineEdit hidden;
    filter_.Start(record_, &hidden);
    EXPECT_TRUE(filter_.IsCapturing());
    EXPECT_FALSE(filter_.HoldsGrab());
    EXPECT_FALSE(KeyboardGrabbedBy(hidden));
    filter_.Stop();
}

TEST_F(KeyCapture, KeepsShortcutsFromFiringUnlessTheKeyPasses) {
    // A shortcut fires unless the focus widget accepts the key's shortcut override.
    const auto overrideAccepted = [this](std::uint32_t evdev, Qt::Key key) {
        QKeyEvent event(QEvent::ShortcutOverride, key, Qt::ControlModifier, evdev + 8, 0, 0);
        event.ignore();
        QApplication::sendEvent(&edit_, &event);
        return event.isAccepted();
    };
    EXPECT_FALSE(overrideAccepted(36, Qt::Key_J));

    filter_.Start(record_, &edit_);
    EXPECT_TRUE(overrideAccepted(36, Qt::Key_J));
    // J (virtual key 0x4A) let pass: its shortcut may fire.
    filter_.Start(record_, &edit_, [](std::uint32_t vk, std::uint32_t) { return vk == 0x4A; });
    EXPECT_FALSE(overrideAccepted(36, Qt::Key_J));
    EXPECT_TRUE(overrideAccepted(37, Qt::Key_K));
    filter_.Stop();

    // A key no table knows goes on: here through the whole shortcut path of the toolkit.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_L), &edit_);
    int fired = 0;
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++fired; });
    filter_.Start(record_, &edit_);
    QTest::keyClick(&edit_, Qt::Key_L, Qt::ControlModifier);  // no scan code
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(messages_.empty());
    filter_.Stop();
}

TEST_F(KeyCapture, KeysTheListenerLetsPassReachTheWidgets) {
    filter_.Start(record_, &edit_, [](std::uint32_t vk, std::uint32_t) { return vk == 0x4B; });
    Send(QEvent::KeyPress, 37, Qt::Key_K, "k");
    Send(QEvent::KeyPress, 30, Qt::Key_A, "a");
    EXPECT_EQ(edit_.text(), "k");
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, 0x41u);
    filter_.Stop();
}

TEST_F(KeyCapture, HandlerMayStopTheCapture) {
    filter_.Start(
        [this](std::uint32_t vk, std::uint32_t lParam) {
            messages_.emplace_back(vk, lParam);
            filter_.Stop();
        },
        &edit_);
    Send(QEvent::KeyPress, 30, Qt::Key_A, "a");
    Send(QEvent::KeyPress, 48, Qt::Key_B, "b");
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(edit_.text(), "b");
}

}  // namespace
}  // namespace rx::platform
