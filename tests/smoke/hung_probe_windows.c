/* Asks the program's window, from another process, whether it answers: a
 * WM_NULL sent with SendMessageTimeoutW and SMTO_ABORTIFHUNG, as the system
 * does before it calls a window "(Not Responding)". Exits 0 when the window
 * answered within a second, 1 when it did not, 2 when there is no window.
 *   hung_probe_windows */
#include <stdio.h>
#include <windows.h>

int main(void) {
    HWND window = FindWindowW(NULL, L"Korvendale - AI Gateway");
    if (window == NULL) {
        fprintf(stderr, "hung_probe: no window titled 'Korvendale - AI Gateway'\n");
        return 2;
    }
    DWORD_PTR result = 0;
    const DWORD start = GetTickCount();
    if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) == 0) {
        printf("no answer (error %lu)\n", GetLastError());
        return 1;
    }
    printf("answered in %lu ms\n", GetTickCount() - start);
    return 0;
}
