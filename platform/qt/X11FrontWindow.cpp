/*
 * Turns changes of the active window into FrontChanged signals for the Qt event loop. Open makes
 * the connection and finds the root window; the constructor resolves the atoms, subscribes to root
 * property changes and watches the socket. From there OnReadable drains the events,
 * ReadActiveWindow fetches the window id and Describe turns it into an application, as it also
 * does for each window OpenWindows lists. Waiting for a reply can move events off the socket into
 * xcb's queue, where the notifier no longer sees them, so OnReadable and OpenWindows both look at
 * the queue again.
 */
#include "platform/qt/X11FrontWindow.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/TextCodec.h"

namespace rx::platform {

namespace {

// A reply xcb allocated, freed with free().
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A null reply may be wrapped too: the deleter does not run for it, and callers test the result
// before reading.
template <typename T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// WM_CLASS holds two NUL-terminated strings, instance then class; a value cut short keeps what it
// has.
void SplitWindowClass(const char* value, int length, FrontApplication& application) {
    // The length bounds the view, because the property need not end in a NUL.
    const std::string_view text(value, static_cast<std::size_t>(length));
    // For the 12 bytes "edit\0Editor\0", end is 4: the instance is "edit", rest starts at byte 5
    // and the class is "Editor". Without a NUL the whole text becomes the instance and the class
    // stays as it was.
    const std::size_t end = text.find('\0');
    application.instance = FromUtf8(text.substr(0, end));
    if (end != std::string_view::npos) {
        const std::string_view rest = text.substr(end + 1);
        application.windowClass = FromUtf8(rest.substr(0, rest.find('\0')));
    }
}

}  // namespace

std::unique_ptr<X11FrontWindow> X11FrontWindow::Open(const std::string& display) {
    int screenNumber = 0;
    xcb_connection_t* connection =
        xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // the failed connection still has to be released.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name may pick a screen: ":0.1" gives screenNumber 1, so one step is taken. When
    // rem reaches 0 there is no screen to read.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. From here the object owns the
    // connection.
    return std::unique_ptr<X11FrontWindow>(new X11FrontWindow(connection, screens.data->root));
}

X11FrontWindow::X11FrontWindow(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    activeAtom_ = Atom("_NET_ACTIVE_WINDOW");
    clientListAtom_ = Atom("_NET_CLIENT_LIST");
    pidAtom_ = Atom("_NET_WM_PID");
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // An event mask belongs to one client, so this leaves what the window manager selected on the
    // root untouched.
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &events);
    // No reply is awaited here, so without the flush the subscription could stay in xcb's output
    // buffer and no event would come.
    xcb_flush(connection_);
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

X11FrontWindow::~X11FrontWindow() {
    // The notifier goes first, as disconnecting closes the descriptor it watches.
    notifier_.reset();
    xcb_disconnect(connection_);
}

std::uint32_t X11FrontWindow::Atom(const char* name) {
    // The 0 asks the server to create a name it does not know yet, so the atom also matches a
    // window manager started later.
    const auto reply = Own(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

void X11FrontWindow::OnReadable() {
    // A closed socket stays readable, so a notifier left enabled would fire again and again.
    if (xcb_connection_has_error(connection_)) {
        // The display went away: nothing more will come.
        notifier_->setEnabled(false);
        return;
    }
    for (;;) {
        bool activeChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit only marks events sent by another client; masking it off leaves the
            // event's type.
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
                // Several changes in one batch are merged: three queued notifications lead to a
                // single read of the newest value.
                activeChanged |= property->window == root_ && property->atom == activeAtom_;
            }
            std::free(event);
        }
        if (!activeChanged) {
            return;
        }
        // Waiting for its replies may queue events the socket no longer announces: the loop
        // takes them.
        ReadActiveWindow();
    }
}

void X11FrontWindow::ReadActiveWindow() {
    const auto reply = Own(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    // A property that is not set still gets a reply, with format 0 and no data; the checks keep
    // the copy below within the value.
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
        return;
    }
    std::uint32_t window = 0;
    std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
    // No window in front (the desktop itself) keeps the profile as it is.
    if (window == XCB_WINDOW_NONE || window == lastWindow_) {
        return;
    }
    // Stored before Describe, so the program's own window counts as the last one too: A, own
    // window, A reports A twice, while A, no window, A reports it once.
    lastWindow_ = window;
    FrontApplication application;
    if (Describe(window, application)) {
        emit FrontChanged(application);
    }
}

bool X11FrontWindow::Describe(std::uint32_t window, FrontApplication& application) {
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two. Lengths are in units of 4 bytes, so 256 allows 1024 bytes of class text.
    const xcb_get_property_cookie_t classCookie =
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
    const xcb_get_property_cookie_t pidCookie =
        xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
    const auto classReply = Own(xcb_get_property_reply(connection_, classCookie, nullptr));
    const auto pidReply = Own(xcb_get_property_reply(connection_, pidCookie, nullptr));
    if (!classReply) {
        return false;  // the window is gone
    }
    SplitWindowClass(static_cast<const char*>(xcb_get_property_value(classReply.get())),
                     xcb_get_property_value_length(classReply.get()), application);
    // Stays 0 when the window names no process; that never equals the program's own id, so such a
    // window is still reported.
    long pid = 0;
    if (pidReply && pidReply->format == 32 && xcb_get_property_value_length(pidReply.get()) >= 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(pidReply.get()), sizeof value);
        pid = static_cast<long>(value);
    }
    if (pid == static_cast<long>(::getpid())) {
        return false;
    }
    application.program = ProgramOfProcess(pid);
    return true;
}

std::vector<FrontApplication> X11FrontWindow::OpenWindows() {
    const auto reply = Own(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 4096),
        nullptr));
    std::vector<FrontApplication> windows;
    if (!reply || reply->format != 32) {
        return windows;
    }
    // Each id takes 4 bytes: a 12-byte value holds 3 windows, and the one at i = 2 starts at byte
    // 8.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    const auto* ids = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < count; ++i) {
        std::uint32_t window = 0;
        std::memcpy(&window, ids + 4 * i, sizeof window);
        FrontApplication application;
        // Windows that compare equal as applications are listed once, in the place of the first.
        if (Describe(window, application) &&
            std::find(windows.begin(), windows.end(), application) == windows.end()) {
            windows.push_back(application);
        }
    }
    // Events queued while waiting for the replies are read from the event loop.
    QMetaObject::invokeMethod(
        this, [this] { OnReadable(); }, Qt::QueuedConnection);
    return windows;
}

}  // namespace rx::platform
