/* Prints the shape of the pointer as the X server shows it now: its size,
 * hot spot and a checksum of its pixels, one line, so that two shapes can be
 * compared (the busy pointer and the usual one).
 *   pointer_shape */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "pointer_shape: cannot open the display\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == NULL) {
        fprintf(stderr, "pointer_shape: no XFIXES cursor image\n");
        return 1;
    }
    unsigned long sum = 0;
    for (int i = 0; i < image->width * image->height; ++i) {
        sum = sum * 31 + (unsigned long)image->pixels[i];
    }
    printf("%dx%d+%d+%d %lx\n", image->width, image->height, image->xhot, image->yhot, sum);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
