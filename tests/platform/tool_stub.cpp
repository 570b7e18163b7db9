// A stand-in tool for the process tests: prints each argument it was given,
// as the C runtime's rules split the command line, one per line with its
// length in bytes before it ("5:hello"). "--exit N" exits with N,
// "--sleep" never ends, "--raw" prints bytes that are not UTF-8, "--print N"
// prints N letters x and "--print forever" never stops printing them.
// "--leave-child" starts a copy of itself that never ends and holds the same
// standard output, prints "child {its process id}" and exits with 0.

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
        if (argument == L"--print" && i + 1 < count) {
            const std::wstring how_many = arguments[i + 1];
            const bool forever = how_many == L"forever";
            long long left = forever ? 0 : _wtoi64(how_many.c_str());
            static const std::string kBlock(1000, 'x');
            while (forever || left > 0) {
                const std::size_t n =
                    forever || left >= 1000 ? kBlock.size() : static_cast<std::size_t>(left);
                if (std::fwrite(kBlock.data(), 1, n, stdout) != n) {
                    return 4;  // the reader has gone
                }
                left -= static_cast<long long>(n);
            }
            return 0;
        }
        if (argument == L"--leave-child") {
            wchar_t self[MAX_PATH];
            GetModuleFileNameW(nullptr, self, MAX_PATH);
            std::wstring command_line = L"kv_tool_stub --sleep";
            STARTUPINFOW startup{};
            startup.cb = sizeof(startup);
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
            startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
            PROCESS_INFORMATION child{};
            if (CreateProcessW(self, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &child) == FALSE) {
                return 5;
            }
            std::printf("child %lu\n", child.dwProcessId);
            return 0;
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
