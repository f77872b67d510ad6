// A window of a given WM_CLASS on the X display, for driving the front-window rules: maps it,
// prints its id and stays until killed.
//
//   rx-class-window INSTANCE CLASS
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Puts one labelled window on the X display and keeps it there for as long as the process runs.
// WM_CLASS, the process id and the title are set before the window is mapped, so a window manager
// that reads them on mapping finds them in place. The id is printed only after the requests have
// been flushed, and a script can read it from stdout to address the window. The event loop then
// holds the connection open, because the X server by default destroys a client's windows when its
// connection closes.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: rx-class-window INSTANCE CLASS\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "rx-class-window: no X display\n");
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    // WM_CLASS holds two strings, each ended by a zero byte, instance first. Both terminators
    // count in the length: "ab" and "Cd" give 6 bytes.
    const std::string windowClass = std::string(argv[1]) + '\0' + argv[2] + '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(windowClass.size()),
                        windowClass.data());
    const char* pidName = "_NET_WM_PID";
    // The 0 asks the server to create the atom if no client has yet. Waiting for the reply is a
    // round trip, and a null reply just leaves the window without a process id.
    xcb_intern_atom_reply_t* pidAtom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(pidName), pidName), nullptr);
    if (pidAtom) {
        const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom->atom,
                            XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(pidAtom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(std::strlen(argv[2])),
                        argv[2]);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    std::printf("%u\n", window);
    // Stdout into a pipe is normally buffered in full, and the loop below does not end by itself,
    // so a reader would otherwise wait for the id.
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
