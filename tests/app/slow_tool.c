/* A stand-in GPU tool that takes its time: notes its start beside itself
 * (its own path with ".started"), takes five seconds, notes its end
 * (".ended") and fails, as a tool that does not find its GPU. Copied as
 * nvidia-smi.exe onto a search path by the tests. */
#include <stdio.h>
#include <wchar.h>
#include <windows.h>

static void note(const wchar_t* suffix) {
    wchar_t path[MAX_PATH + 16];
    const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    wcscat(path, suffix);
    FILE* file = _wfopen(path, L"a");
    if (file != NULL) {
        fputs("x\n", file);
        fclose(file);
    }
}

int main(void) {
    note(L".started");
    Sleep(5000);
    note(L".ended");
    return 9;
}
