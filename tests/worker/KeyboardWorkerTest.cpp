// The keyboard worker: the job's result handed to a completion on the user-interface thread, one
// job at a time, WaitIdle and the destructor letting a running job finish, completions dropped
// with their receiver, and a job that asks the user while the user-interface thread waits.
#include "ui/main/KeyboardWorker.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/qt/QtPrompt.h"

namespace rx::ui {
namespace {

using platform::PromptAnswer;

// Opens `gate` from another thread a little later, so that a waiter that does not wait for the
// job would see it unfinished.
std::jthread OpenLater(std::latch& gate) {
    return std::jthread([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.count_down();
    });
}

class KeyboardWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        worker_ = std::make_unique<KeyboardWorker>();
    }
    void TearDown() override {
        worker_.reset();
        app_.reset();
    }

    int argc_ = 1;
    char name_[8] = "worker";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
    // A job that waits for `gate` and then records that it finished; its completion records that
    // it ran.
    int RunGated(QObject& receiver, std::latch& gate, std::atomic<bool>& jobFinished,
                 bool& completed) {
        return worker_->Run(
            receiver,
            [&] {
                gate.wait();
                jobFinished = true;
                return 1;
            },
            [&](int) { completed = true; });
    }

    std::unique_ptr<KeyboardWorker> worker_;
    QObject receiver_;
};

TEST_F(KeyboardWorkerTest, CompletionGetsTheResultOnTheUiThreadAndJobsShareOneThread) {
    struct Outcome {
        int value;
        std::thread::id ranOn;
    };
    std::vector<Outcome> outcomes;
    std::vector<QThread*> completedOn;
    for (int value : {7, -3}) {
        ASSERT_EQ(1, worker_->Run(
                         receiver_,
                         [value] {
                             return Outcome{value, std::this_thread::get_id()};
                         },
                         [&](Outcome outcome) {
                             outcomes.push_back(outcome);
                             completedOn.push_back(QThread::currentThread());
                         }));
        worker_->WaitIdle();
        EXPECT_FALSE(worker_->Busy());
    }
    ASSERT_EQ(2u, outcomes.size());
    EXPECT_EQ(7, outcomes[0].value);
    EXPECT_EQ(-3, outcomes[1].value);
    EXPECT_NE(std::this_thread::get_id(), outcomes[0].ranOn);
    EXPECT_EQ(outcomes[0].ranOn, outcomes[1].ranOn);
    for (QThread* thread : completedOn) {
        EXPECT_EQ(app_->thread(), thread);
    }
}

TEST_F(KeyboardWorkerTest, RefusesAnotherJobUntilTheCompletionHasRun) {
    std::latch gate(1);
    std::latch jobEnded(1);
    int completions = 0;
    ASSERT_EQ(1, worker_->Run(
                     receiver_,
                     [&] {
                         gate.wait();
                         jobEnded.count_down();
                         return 1;
                     },
                     [&](int) { ++completions; }));
    std::atomic<bool> secondRan = false;
    auto second = [&] {
        secondRan = true;
        return 1;
    };
    EXPECT_TRUE(worker_->Busy());
    EXPECT_EQ(kKeyboardBusy, worker_->Run(receiver_, second, [](int) {}));

    gate.count_down();
    jobEnded.wait();
    // The job is done but its completion has not run: still busy.
    EXPECT_TRUE(worker_->Busy());
    EXPECT_EQ(kKeyboardBusy, worker_->Run(receiver_, second, [](int) {}));

    worker_->WaitIdle();
    EXPECT_EQ(1, completions);
    EXPECT_FALSE(secondRan);
    ASSERT_EQ(1, worker_->Run(receiver_, second, [](int) {}));
    worker_->WaitIdle();
    EXPECT_TRUE(secondRan);
}

TEST_F(KeyboardWorkerTest, WaitIdleWaitsForTheRunningJobAndItsCompletion) {
    std::latch gate(1);
    std::atomic<bool> jobFinished = false;
    bool completed = false;
    ASSERT_EQ(1, RunGated(receiver_, gate, jobFinished, completed));
    auto opener = OpenLater(gate);
    worker_->WaitIdle();
    EXPECT_TRUE(jobFinished);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(worker_->Busy());
}

TEST_F(KeyboardWorkerTest, CompletionIsDroppedWhenItsReceiverIsGone) {
    auto receiver = std::make_unique<QObject>();
    std::latch gate(1);
    std::atomic<bool> jobFinished = false;
    bool completed = false;
    ASSERT_EQ(1, RunGated(*receiver, gate, jobFinished, completed));
    receiver.reset();
    gate.count_down();
    worker_->WaitIdle();
    EXPECT_TRUE(jobFinished);
    EXPECT_FALSE(completed);
    // The dropped completion still ends the busy time.
    EXPECT_EQ(1, worker_->Run(
                     receiver_, [] { return 1; }, [](int) {}));
    worker_->WaitIdle();
}

TEST_F(KeyboardWorkerTest, DestructionLetsTheRunningJobFinishAndDropsItsCompletion) {
    std::latch gate(1);
    std::atomic<bool> jobFinished = false;
    bool completed = false;
    ASSERT_EQ(1, RunGated(receiver_, gate, jobFinished, completed));
    {
        auto opener = OpenLater(gate);
        worker_.reset();
    }
    EXPECT_TRUE(jobFinished);
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
}

// A job that asks the user while the user-interface thread waits in WaitIdle gets an answer: the
// user's while the prompt is in service, the default once the closing sequence shut it down.
TEST_F(KeyboardWorkerTest, JobAskingTheUserWhileTheUiThreadWaitsIsAnswered) {
    struct Case {
        bool shutDownFirst;
        PromptAnswer expected;
    };
    for (const Case& c : {Case{false, PromptAnswer::Yes}, Case{true, PromptAnswer::No}}) {
        SCOPED_TRACE(c.shutDownFirst ? "after shutdown" : "in service");
        platform::QtPrompt prompt;
        prompt.SetDialogRunner([](QDialog& dialog) {
            static_cast<QMessageBox&>(dialog).button(QMessageBox::Yes)->click();
            return 0;
        });
        platform::Prompt* previous = platform::SetPrompt(&prompt);
        if (c.shutDownFirst) {
            prompt.Shutdown();
        }
        PromptAnswer answer = PromptAnswer::Cancel;
        ASSERT_EQ(1, worker_->Run(
                         receiver_,
                         [] {
                             return platform::CurrentPrompt().Message(
                                 u"Keep the changes?", u"", platform::PromptButtons::YesNo,
                                 platform::PromptIcon::Question, false, PromptAnswer::No);
                         },
                         [&](PromptAnswer a) { answer = a; }));
        worker_->WaitIdle();
        platform::SetPrompt(previous);
        EXPECT_EQ(c.expected, answer);
    }
}

}  // namespace
}  // namespace rx::ui
