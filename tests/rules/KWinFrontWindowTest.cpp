// The KDE Wayland way of telling the window in front, without KWin: a stand-in window manager on
// a private session bus (the test runs under dbus-run-session) takes the script as KWin's
// scripting interface would, and calls back as the script would. Only the bus name that owns
// KWin's service is believed.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <mutex>

#include <gtest/gtest.h>

#include "platform/qt/KWinFrontWindow.h"
#include "tests/support/SkinTestSupport.h"

namespace rx::platform {
namespace {

// KWin's scripting object and the loaded script's object, served on their own thread so that the
// watcher's blocking calls are answered.
class FakeScripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
  public:
    struct Log {
        QStringList loaded;  // "path name"
        QStringList unloaded;
    };
    Log Taken() {
        std::lock_guard lock(mutex_);
        return log_;
    }

  public slots:
    Q_SCRIPTABLE int loadScript(const QString& path, const QString& name) {
        std::lock_guard lock(mutex_);
        log_.loaded << path + u' ' + name;
        return 7;
    }
    Q_SCRIPTABLE bool unloadScript(const QString& name) {
        std::lock_guard lock(mutex_);
        log_.unloaded << name;
        return true;
    }

  private:
    std::mutex mutex_;
    Log log_;
};

class FakeScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")
  public:
    std::atomic<int> runs{0};
  public slots:
    Q_SCRIPTABLE void run() { ++runs; }
};

class KWinFrontWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::EnsureApplication();
        if (!QDBusConnection::sessionBus().isConnected()) {
            GTEST_SKIP() << "no session bus: run under dbus-run-session";
        }
        thread_.start();
        scripting_.moveToThread(&thread_);
        script_.moveToThread(&thread_);
        ASSERT_TRUE(kwin_.registerService(kKWinService));
        ASSERT_TRUE(kwin_.registerObject("/Scripting", &scripting_,
                                         QDBusConnection::ExportScriptableSlots));
        // KWin 6 puts a loaded script here; KWin 5 put it under "/7".
        ASSERT_TRUE(kwin_.registerObject("/Scripting/Script7", &script_,
                                         QDBusConnection::ExportScriptableSlots));
    }
    void TearDown() override {
        kwin_.unregisterService(kKWinService);
        kwin_.unregisterObject("/Scripting", QDBusConnection::UnregisterTree);
        thread_.quit();
        thread_.wait();
        QDBusConnection::disconnectFromBus(kwin_.name());
        QDBusConnection::disconnectFromBus(stranger_.name());
    }
    // Calls Activated on `watcher` from `caller` and waits for the answer, so that the call has
    // been handled when this returns.
    void Activate(QDBusConnection& caller, const QString& windowClass, const QString& instance,
                  int pid) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QDBusConnection::sessionBus().baseService(), kFrontWindowObjectPath,
            kFrontWindowInterface, "Activated");
        call << windowClass << instance << pid;
        const QDBusPendingCall pending = caller.asyncCall(call);
        ASSERT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
        EXPECT_FALSE(pending.isError()) << pending.error().message().toStdString();
    }

    QThread thread_;
    FakeScripting scripting_;
    FakeScript script_;
    QDBusConnection kwin_ = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "fake-kwin");
    QDBusConnection stranger_ =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, "stranger");
    QTemporaryDir folder_;
};

TEST_F(KWinFrontWindowTest, LoadsAndRunsTheScriptAndUnloadsItAtTheEnd) {
    {
        const auto watcher = KWinFrontWindow::Start(QDBusConnection::sessionBus(), folder_.path());
        ASSERT_NE(watcher, nullptr);
        const FakeScripting::Log log = scripting_.Taken();
        ASSERT_EQ(log.loaded.size(), 1);
        const QString path = log.loaded[0].section(u' ', 0, 0);
        EXPECT_TRUE(path.startsWith(folder_.path()));
        // A script a copy before this one left behind is unloaded first.
        EXPECT_EQ(log.unloaded.size(), 1);
        EXPECT_EQ(script_.runs, 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_EQ(text, KWinFrontWindow::ScriptText(QDBusConnection::sessionBus().baseService()));
        EXPECT_TRUE(text.contains(QDBusConnection::sessionBus().baseService()));
        EXPECT_TRUE(text.contains(QString::fromLatin1(kFrontWindowObjectPath)));
    }
    // Unloading does not wait for KWin's answer.
    ASSERT_TRUE(QTest::qWaitFor([this] { return scripting_.Taken().unloaded.size() == 2; }, 20000));
    const FakeScripting::Log log = scripting_.Taken();
    EXPECT_EQ(log.unloaded.back(), log.loaded[0].section(u' ', 1));
}

TEST_F(KWinFrontWindowTest, BelievesOnlyTheWindowManager) {
    const auto watcher = KWinFrontWindow::Start(QDBusConnection::sessionBus(), folder_.path());
    ASSERT_NE(watcher, nullptr);
    QSignalSpy fronts(watcher.get(), &FrontWindowWatcher::FrontChanged);
    QProcess program;
    program.start("sleep", {"60"});
    ASSERT_TRUE(program.waitForStarted());
    const int pid = static_cast<int>(program.processId());

    Activate(stranger_, "Barsgame", "barsgame", pid);
    EXPECT_EQ(fronts.size(), 0);
    // The program's own windows are nobody's rule.
    Activate(kwin_, "rx07b", "rx07b", static_cast<int>(QCoreApplication::applicationPid()));
    EXPECT_EQ(fronts.size(), 0);
    Activate(kwin_, "Barsgame", "barsgame", pid);
    ASSERT_EQ(fronts.size(), 1);
    EXPECT_EQ(fronts[0][0].value<FrontApplication>(),
              (FrontApplication{u"barsgame", u"Barsgame", u"sleep"}));
    program.kill();
    program.waitForFinished();
}

TEST_F(KWinFrontWindowTest, NoWatcherWhereKWinRefusesTheScript) {
    kwin_.unregisterObject("/Scripting", QDBusConnection::UnregisterTree);
    EXPECT_EQ(KWinFrontWindow::Start(QDBusConnection::sessionBus(), folder_.path()), nullptr);
    EXPECT_EQ(KWinFrontWindow::Start(QDBusConnection::sessionBus(), folder_.path() + "/missing"),
              nullptr);
}

}  // namespace
}  // namespace rx::platform

#include "KWinFrontWindowTest.moc"
