// A stand-in tool for the process tests: prints each argument it was given,
// as the C runtime's rules split the command line, one per line with its
// length in bytes before it ("5:hello"). "--exit N" exits with N,
// "--sleep" never ends, "--raw" prints bytes that are not UTF-8.

// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return 3;
    }
    for (int i = 1; i < count; ++i) {
        const std::wstring argument = arguments[i];
        if (argument == L"--exit" && i + 1 < count) {
            return _wtoi(arguments[i + 1]);
        }
        if (argument == L"--sleep") {
            Sleep(INFINITE);
        }
        if (argument == L"--raw") {
            std::fwrite(
                "a\xff\xfe"
                "b",
                1, 4, stdout);
            return 0;
        }
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, argument.data(), static_cast<int>(argument.size()),
                                nullptr, 0, nullptr, nullptr);
        std::string utf8(static_cast<std::size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, argument.data(), static_cast<int>(argument.size()),
                            utf8.data(), size, nullptr, nullptr);
        std::printf("%d:%s\n", size, utf8.c_str());
    }
    LocalFree(arguments);
    return 0;
}
