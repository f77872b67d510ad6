// The Qt prompt: questions from other threads answered on the user-interface thread, one after
// the other; default answers after shutdown and without an application; what the boxes and
// dialogs are given. Dialogs are answered by a runner instead of their modal loop, unless a test
// needs the loop.
#include "platform/qt/QtPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"

namespace rx::platform {
namespace {

// Finds a box the test holds no pointer to, such as one a file dialog opens by itself. Hidden
// boxes are passed over, and null means none is on screen.
QMessageBox* VisibleMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Runs `work` on a thread of its own and keeps the user-interface thread's events going until
// it ends.
void RunOnOtherThread(std::function<void()> work) {
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    // Connected before the start so that the signal cannot be missed. It comes from the other
    // thread while the loop object belongs to this one, so the quit is queued and still takes
    // effect if the work ends before exec() begins.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The finished signal comes shortly before the thread has really ended, and a QThread must not
    // be destroyed while it runs. After the wait, the caller can read what the work wrote.
    thread->wait();
}

// Gives each test a fresh application and prompt. The prompt is made with the fixture, before
// SetUp makes the application, and destroyed before it in TearDown.
class QtPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt chooses its platform plugin while the application is constructed, so this has to come
        // first. With "offscreen" no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override {
        prompt_.reset();
        app_.reset();
    }

    // QApplication keeps a reference to argc and uses argv for as long as it lives. These are
    // therefore members and are declared before app_, so that they outlive it.
    int argc_ = 1;
    char name_[8] = "prompts";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QtPrompt> prompt_ = std::make_unique<QtPrompt>();
};

TEST_F(QtPromptTest, QuestionFromAnotherThreadIsAskedOnTheUiThread) {
    QThread* shownOn = nullptr;
    prompt_->SetDialogRunner([&](QDialog& dialog) {
        shownOn = QThread::currentThread();
        auto& box = static_cast<QMessageBox&>(dialog);
        // The click is what must decide the answer: the runner returns 0 whichever button was
        // pressed, and Yes is still expected below.
        box.button(QMessageBox::Yes)->click();
        return 0;
    });
    PromptAnswer answer = PromptAnswer::Cancel;
    QThread* askedOn = nullptr;
    RunOnOtherThread([&] {
        askedOn = QThread::currentThread();
        answer = prompt_->Message(u"Apply first?", u"", PromptButtons::YesNo, PromptIcon::Question,
                                  false);
    });
    EXPECT_EQ(shownOn, app_->thread());
    EXPECT_NE(askedOn, app_->thread());
    EXPECT_EQ(answer, PromptAnswer::Yes);
}

// The boxes run their own modal loop here, so a second question carried in while the first is on
// screen would be shown inside it.
TEST_F(QtPromptTest, QuestionsFromTwoThreadsAreAskedOneAfterTheOther) {
    // Counts the runners active at the same moment; a box opened inside another's loop would bring
    // it to 2. Plain integers do because the runner is called on the user-interface thread,
    // whereas `asking` is raised by the asking threads and has to be atomic.
    int depth = 0;
    int deepest = 0;
    std::atomic<int> asking = 0;
    prompt_->SetDialogRunner([&](QDialog& dialog) {
        deepest = std::max(deepest, ++depth);
        auto& box = static_cast<QMessageBox&>(dialog);
        // Fires once the box's own loop is running, after exec() below has been entered.
        QTimer::singleShot(0, &box, [&box, &asking] {
            // Give the other question every chance to arrive while this one is up.
            while (asking.load() < 2) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
            QEventLoop settle;
            // A thread raises `asking` just before it calls Message, so a count of 2 does not yet
            // mean that its question has arrived. The extra 100 ms of event handling leaves time
            // for that.
            QTimer::singleShot(100, &settle, &QEventLoop::quit);
            settle.exec();
            // Each thread is answered by the box showing its own text.
            box.button(box.text() == "first" ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        const int result = dialog.exec();
        --depth;
        return result;
    });
    PromptAnswer first = PromptAnswer::Cancel;
    PromptAnswer second = PromptAnswer::Cancel;
    // The work thread asks one question itself and starts a second thread for the other, which
    // leaves the user-interface thread free to show the boxes. The join keeps RunOnOtherThread
    // going until both are answered.
    RunOnOtherThread([&] {
        std::thread other([&] {
            ++asking;
            second =
                prompt_->Message(u"second", u"", PromptButtons::YesNo, PromptIcon::None, false);
        });
        ++asking;
        first = prompt_->Message(u"first", u"", PromptButtons::YesNo, PromptIcon::None, false);
        other.join();
    });
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(first, PromptAnswer::Yes);
    EXPECT_EQ(second, PromptAnswer::No);
}

TEST_F(QtPromptTest, AfterShutdownEveryQuestionGetsItsDefaultAtOnce) {
    int shown = 0;
    prompt_->SetDialogRunner([&](QDialog&) { return ++shown; });
    // The user-interface thread runs no events here: an asker waiting for it would never return.
    std::thread asker([this] {
        // Depending on timing, this question is already waiting when Shutdown runs or is asked
        // after it, and both ways must give the default. The named Yes differs from the No that a
        // YesNo box falls back to, so it shows that the caller's choice is kept.
        EXPECT_EQ(prompt_->Message(u"q", u"", PromptButtons::YesNo, PromptIcon::None, false,
                                   PromptAnswer::Yes),
                  PromptAnswer::Yes);
        EXPECT_FALSE(prompt_->OpenFile({}));
        EXPECT_FALSE(prompt_->PickColour(0));
    });
    // Has to come before the join: an asker already waiting is released by the shutdown, and
    // joining first could block for good.
    prompt_->Shutdown();
    asker.join();
    EXPECT_EQ(prompt_->Message(u"q", u"", PromptButtons::YesNo, PromptIcon::None, false),
              PromptAnswer::No);
    EXPECT_FALSE(prompt_->SaveFile({}));
    // Runs whatever is still queued, so that a question posted before the shutdown would show
    // itself now and be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 0);
}

TEST_F(QtPromptTest, AfterTheMainLoopEndsNobodyWaits) {
    QtPrompt prompt;
    // The timer can fire only once exec() handles events, so the main loop really starts and then
    // ends at once.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    app_->exec();
    // Nothing runs the user-interface thread's events any more.
    std::thread asker([&prompt] {
        EXPECT_EQ(prompt.Message(u"q", u"", PromptButtons::OkCancel, PromptIcon::None, false),
                  PromptAnswer::Cancel);
    });
    asker.join();
}

TEST_F(QtPromptTest, ShutdownClosesTheBoxOnScreen) {
    prompt_->SetDialogRunner([this](QDialog& dialog) {
        // Runs inside the box's modal loop while Message is still waiting for it. The shutdown has
        // to end that loop, and Message then returns Cancel, the default of an OkCancel box.
        QTimer::singleShot(0, [this] { prompt_->Shutdown(); });
        return dialog.exec();
    });
    EXPECT_EQ(prompt_->Message(u"q", u"", PromptButtons::OkCancel, PromptIcon::None, false),
              PromptAnswer::Cancel);
}

TEST(QtPromptWithoutApplication, EveryQuestionGetsItsDefault) {
    // This test does without the fixture, which would create an application. The check makes sure
    // that none is left from another test.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    QtPrompt prompt;
    EXPECT_EQ(prompt.Message(u"q", u"", PromptButtons::Ok, PromptIcon::None, false),
              PromptAnswer::Ok);
    EXPECT_EQ(
        prompt.Message(u"q", u"", PromptButtons::YesNo, PromptIcon::None, false, PromptAnswer::Yes),
        PromptAnswer::Yes);
    EXPECT_FALSE(prompt.OpenFile({}));
    EXPECT_FALSE(prompt.PickColour(0xFF));
}

TEST_F(QtPromptTest, BoxGetsItsButtonsDefaultIconAndPlace) {
    const struct {
        PromptButtons buttons;
        // The default asked for by the caller. Without one, the expected default is No for YesNo,
        // Cancel where that button exists and Ok when it stands alone. Retry on a YesNoCancel box
        // names a button that is not there, so Cancel is expected as well.
        std::optional<PromptAnswer> named;
        PromptIcon icon;
        bool topMost;
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::Icon shownIcon;
        // What Message returns when the runner comes back without a click; in each row it matches
        // the default button.
        PromptAnswer unanswered;
    } cases[] = {
        {PromptButtons::Ok, std::nullopt, PromptIcon::Warning, true, QMessageBox::Ok,
         QMessageBox::Ok, QMessageBox::Warning, PromptAnswer::Ok},
        {PromptButtons::YesNo, std::nullopt, PromptIcon::Question, false,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Question,
         PromptAnswer::No},
        {PromptButtons::YesNo, PromptAnswer::Yes, PromptIcon::None, false,
         QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::NoIcon,
         PromptAnswer::Yes},
        {PromptButtons::OkCancel, std::nullopt, PromptIcon::Error, true,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Critical,
         PromptAnswer::Cancel},
        {PromptButtons::YesNoCancel, PromptAnswer::Retry, PromptIcon::Information, false,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel,
         QMessageBox::Information, PromptAnswer::Cancel},
        {PromptButtons::RetryCancel, PromptAnswer::Retry, PromptIcon::None, false,
         QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::NoIcon,
         PromptAnswer::Retry},
    };
    // Not shown yet, so the boxes in the loop must have no parent although an owner is set.
    QWidget owner;
    prompt_->SetOwner(&owner);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        prompt_->SetDialogRunner([&](QDialog& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.standardButtons(), c.shownButtons);
            EXPECT_EQ(box.defaultButton(), box.button(c.defaultButton));
            EXPECT_EQ(box.icon(), c.shownIcon);
            EXPECT_EQ(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.topMost);
            EXPECT_EQ(box.text(), "text");
            EXPECT_EQ(box.windowTitle(), "caption");
            EXPECT_EQ(box.parentWidget(), nullptr);  // the owner is hidden
            return 0;
        });
        EXPECT_EQ(prompt_->Message(u"text", u"caption", c.buttons, c.icon, c.topMost, c.named),
                  c.unanswered);
    }
    // The same owner becomes the parent as soon as it is visible.
    owner.show();
    QWidget* parent = nullptr;
    prompt_->SetDialogRunner([&](QDialog& dialog) {
        parent = dialog.parentWidget();
        return 0;
    });
    prompt_->Message(u"text", u"", PromptButtons::Ok, PromptIcon::None, false);
    EXPECT_EQ(parent, &owner);
}

// A name typed without extension gets the default one; an existing file is replaced only after
// the user agrees; "every file" also shows names without a dot.
TEST_F(QtPromptTest, FileDialogsAddTheDefaultExtensionAndConfirmOverwriting) {
    rx::test::TempFolder folder;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before a dialog looks for it.
    std::ofstream(folder.Path() / "kept.vnp") << "x";
    FileRequest request{u"Back up", folder.Path(), u"*.vnp", {u"(*.vnp)", u"(*.*)"}, u"vnp", true};
    QString typed;
    bool overwriteAsked = false;
    prompt_->SetDialogRunner([&](QDialog& dialog) {
        auto& files = static_cast<QFileDialog&>(dialog);
        // This is the object name of the name field in Qt's own file dialog. A native dialog has
        // no such child, and the lines below use the pointer directly.
        auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_TRUE(name->text().isEmpty());  // the pattern is not offered as a name
        EXPECT_EQ(files.nameFilters(), QStringList({"(*.vnp)", "(*)"}));
        EXPECT_EQ(files.directory().absolutePath().toStdString(), folder.Path().string());
        name->setText(typed);
        // Set up before accepting, because the overwrite question runs a modal loop inside accept
        // and the click has to come from within it. If no question appears there is no box to
        // find, and the flag stays false.
        QTimer::singleShot(0, &files, [&overwriteAsked] {
            if (QMessageBox* box = VisibleMessageBox()) {
                overwriteAsked = true;
                box->button(QMessageBox::No)->click();
            }
        });
        // QFileDialog's accept is protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(&files, "accept");  // as the accept button does
        // After No to overwriting, the dialog was not accepted and the result is still Rejected.
        return files.result();
    });
    typed = "backup";
    EXPECT_EQ(prompt_->SaveFile(request), folder.Path() / "backup.vnp");
    EXPECT_FALSE(overwriteAsked);
    // Becomes kept.vnp, which exists. The question therefore shows that the extension is added
    // before the check for an existing file, and answering No gives no path.
    typed = "kept";
    EXPECT_FALSE(prompt_->SaveFile(request));
    EXPECT_TRUE(overwriteAsked);
    overwriteAsked = false;
    // Opening takes the same typed name to the existing file, without a question about replacing
    // it.
    EXPECT_EQ(prompt_->OpenFile(request), folder.Path() / "kept.vnp");
    EXPECT_FALSE(overwriteAsked);
}

TEST_F(QtPromptTest, ColourDialogTakesAndGivesBlueGreenRed) {
    QColor shown;
    bool accept = true;
    prompt_->SetDialogRunner([&](QDialog& dialog) {
        auto& colours = static_cast<QColorDialog&>(dialog);
        shown = colours.currentColor();
        // Set in the rejected run too, so a chosen colour must not come back once the dialog is
        // cancelled.
        colours.setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
        accept ? colours.accept() : colours.reject();
        return colours.result();
    });
    // Red is in the lowest byte: 0x00332211 must show as red 0x11, green 0x22, blue 0x33. The
    // colour chosen in the runner, red 0xAA, green 0xBB, blue 0xCC, comes back as 0x00CCBBAA.
    EXPECT_EQ(prompt_->PickColour(0x00332211), 0x00CCBBAAu);
    EXPECT_EQ(shown, QColor(0x11, 0x22, 0x33));
    accept = false;
    EXPECT_FALSE(prompt_->PickColour(0));
}

}  // namespace
}  // namespace rx::platform
