/*
 * Start registers the receiving object, then LoadScript writes the script to a file and has KWin
 * load and run it. From then on KWin calls Activated over the bus, and each accepted call becomes
 * a FrontChanged signal. Registration comes before the script runs, so that its first report finds
 * the object there. The destructor undoes both steps, using loaded_ to tell whether there is a
 * script to unload.
 */
#include "platform/qt/KWinFrontWindow.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>

namespace rx::platform {

namespace {

constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* kScriptInterface = "org.kde.kwin.Script";
// The name the script is loaded under; one copy per user session runs.
constexpr const char* kPluginName = "rx07b-front-window";

// Only builds the message; the caller sends it and so chooses whether to wait for the reply.
QDBusMessage Call(const QString& path, const char* interface, const char* method,
                  const QVariantList& arguments = {}) {
    QDBusMessage call = QDBusMessage::createMethodCall(kKWinService, path, interface, method);
    call.setArguments(arguments);
    return call;
}

}  // namespace

QString KWinFrontWindow::ScriptText(const QString& service) {
    // KWin 6 names activation windowActivated and its windows' class a string; KWin 5 named it
    // clientActivated.
    return QStringLiteral(
               "function report(window) {\n"
               "    if (!window) return;\n"
               "    callDBus(\"%1\", \"%2\", \"%3\", \"Activated\",\n"
               "             String(window.resourceClass), String(window.resourceName),\n"
               "             window.pid);\n"
               "}\n"
               "(workspace.windowActivated || workspace.clientActivated).connect(report);\n")
        .arg(service, QString::fromLatin1(kFrontWindowObjectPath),
             QString::fromLatin1(kFrontWindowInterface));
}

std::unique_ptr<KWinFrontWindow> KWinFrontWindow::Start(QDBusConnection bus,
                                                        const QString& scriptFolder) {
    if (!bus.isConnected()) {
        return nullptr;
    }
    std::unique_ptr<KWinFrontWindow> watcher(new KWinFrontWindow(bus));
    // When the script fails to load or run, returning null destroys the watcher, and its
    // destructor takes back the registration.
    if (!bus.registerObject(kFrontWindowObjectPath, watcher.get(),
                            QDBusConnection::ExportScriptableSlots) ||
        !watcher->LoadScript(scriptFolder)) {
        return nullptr;
    }
    return watcher;
}

KWinFrontWindow::KWinFrontWindow(QDBusConnection bus) : bus_(std::move(bus)) {}

KWinFrontWindow::~KWinFrontWindow() {
    // NoBlock sends the request without waiting, so a slow KWin does not hold up destruction.
    if (loaded_) {
        bus_.call(Call(kScriptingPath, kScriptingInterface, "unloadScript", {kPluginName}),
                  QDBus::NoBlock);
    }
    bus_.unregisterObject(kFrontWindowObjectPath);
}

bool KWinFrontWindow::LoadScript(const QString& scriptFolder) {
    QFile script(scriptFolder + QStringLiteral("/front-window.js"));
    // The connection's unique name, such as ":1.42", lets the script reach this process without a
    // well-known name being registered.
    const QByteArray text = ScriptText(bus_.baseService()).toUtf8();
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        script.write(text) != text.size()) {
        return false;
    }
    // Closing flushes the buffered text, which must be on disk before KWin opens the file by its
    // name.
    script.close();
    // A copy that ended without unloading left its script behind, calling a name now gone.
    bus_.call(Call(kScriptingPath, kScriptingInterface, "unloadScript", {kPluginName}));
    const QDBusReply<int> id = bus_.call(
        Call(kScriptingPath, kScriptingInterface, "loadScript", {script.fileName(), kPluginName}));
    // An error reply makes the reply invalid; a negative id also counts as a refusal.
    if (!id.isValid() || id.value() < 0) {
        return false;
    }
    // Set before the script runs, so the destructor also unloads one that was loaded but would not
    // run.
    loaded_ = true;
    // KWin 6 puts the loaded script under /Scripting/Script<id>, KWin 5 under /<id>.
    for (const QString& path : {QStringLiteral("/Scripting/Script%1").arg(id.value()),
                                QStringLiteral("/%1").arg(id.value())}) {
        // An error reply moves on to the next path: for id 3, /Scripting/Script3 and then /3.
        if (bus_.call(Call(path, kScriptInterface, "run")).type() == QDBusMessage::ReplyMessage) {
            return true;
        }
    }
    return false;
}

// calledFromDBus is tested first because message() has meaning only during a D-Bus call. The
// sender is compared as a unique name, which is also what serviceOwner returns.
void KWinFrontWindow::Activated(const QString& resourceClass, const QString& resourceName,
                                int pid) {
    // Anyone on the session bus can call: only the window manager is believed.
    if (!calledFromDBus() ||
        message().service() != bus_.interface()->serviceOwner(kKWinService).value() ||
        pid == static_cast<int>(::getpid())) {
        return;
    }
    // The name goes before the class here, the reverse of the slot's parameters.
    emit FrontChanged(FrontApplication{resourceName.toStdU16String(),
                                       resourceClass.toStdU16String(), ProgramOfProcess(pid)});
}

}  // namespace rx::platform
