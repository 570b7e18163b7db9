/* Pings a window as a window manager does (_NET_WM_PING of the EWMH): sends
 * the ping to the window and waits for the answer that its program sends
 * back to the root window. Exits 0 when the answer came within the time,
 * 1 when it did not, 2 when the window does not take pings at all.
 *   ping_window WINDOW_ID TIMEOUT_MS */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long milliseconds_now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

static int takes_pings(Display* display, Window window, Atom ping) {
    Atom* protocols = NULL;
    int count = 0;
    int found = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            found = found || protocols[i] == ping;
        }
        XFree(protocols);
    }
    return found;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: ping_window WINDOW_ID TIMEOUT_MS\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "ping_window: cannot open the display\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const long timeout = strtol(argv[2], NULL, 10);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    if (!takes_pings(display, window, ping)) {
        fprintf(stderr, "ping_window: the window does not list _NET_WM_PING\n");
        return 2;
    }
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    /* The answer comes to the root as a client message for the substructure. */
    XSelectInput(display, attributes.root, SubstructureNotifyMask);

    const long stamp = 4242;
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)ping;
    event.xclient.data.l[1] = stamp;
    event.xclient.data.l[2] = (long)window;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);

    const long start = milliseconds_now();
    for (long left = timeout; left > 0; left = timeout - (milliseconds_now() - start)) {
        while (XPending(display) > 0) {
            XEvent answer;
            XNextEvent(display, &answer);
            if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                (Atom)answer.xclient.data.l[0] == ping && answer.xclient.data.l[1] == stamp &&
                (Window)answer.xclient.data.l[2] == window) {
                printf("answered in %ld ms\n", milliseconds_now() - start);
                XCloseDisplay(display);
                return 0;
            }
        }
        struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, (int)left);
    }
    printf("no answer in %ld ms\n", timeout);
    XCloseDisplay(display);
    return 1;
}
