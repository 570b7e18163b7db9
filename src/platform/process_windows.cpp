// Tools run with CreateProcessW: the command line is quoted by the rules that
// the C runtime and CommandLineToArgvW use to split it, so every argument
// arrives whole. The tool is looked up in the absolute entries of PATH only
// and started by its full path: CreateProcessW given a bare name would look
// in the program's own folder and the current folder first. It starts
// suspended and runs only once it is in a job object, so that nothing it
// starts escapes the job. Standard output comes through an overlapped pipe,
// so that reading it can stop at the time limit or at the tool's own exit;
// what the tool started and left running is then ended with the job.

// clang-format off
#include <windows.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process.h"
#include "platform/tool_read.h"
#include "platform/utf16.h"
#include "platform/utf8.h"

namespace kv::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = nullptr;
        }
        return *this;
    }
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
        handle_ = nullptr;
    }

  private:
    HANDLE handle_ = nullptr;
};

// One argument as the C runtime's parser will give it back: quoted when it
// is empty or holds blanks or quotes; a quote is escaped with a backslash,
// and backslashes are doubled where they stand before a quote.
std::wstring quote_argument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        return argument;
    }
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

DWORD milliseconds_until(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) {
        return 0;
    }
    // INFINITE is one above the longest finite wait.
    return left.count() >= INFINITE ? INFINITE - 1 : static_cast<DWORD>(left.count());
}

// A pipe whose read end the caller owns for overlapped reading and whose
// write end the child inherits.
bool make_output_pipe(Handle& read_end, Handle& write_end) {
    static std::atomic<unsigned> serial{0};
    const std::wstring name = L"\\\\.\\pipe\\korvendale-tool-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(serial.fetch_add(1));
    Handle server(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 0, 65536, 0, nullptr));
    if (!server) {
        return false;
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle client(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!client) {
        return false;
    }
    read_end = std::move(server);
    write_end = std::move(client);
    return true;
}

// Waits for the overlapped read to finish (also one that was cancelled) and
// appends what it read; false with `error` set when it failed.
bool finish_read(HANDLE pipe, OVERLAPPED& overlapped, const char* buffer, std::string& out,
                 DWORD& error) {
    DWORD count = 0;
    if (GetOverlappedResult(pipe, &overlapped, &count, TRUE) == FALSE) {
        error = GetLastError();
        return false;
    }
    out.append(buffer, count);
    return true;
}

// Takes what the pipe holds now, without waiting for more, after the tool
// has exited: Exited, or TooLong.
ReadEnd drain(HANDLE pipe, HANDLE event, std::size_t limit, std::string& out) {
    char buffer[8192];
    for (;;) {
        DWORD available = 0;
        if (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) == FALSE ||
            available == 0) {
            return ReadEnd::Exited;
        }
        const auto room = static_cast<DWORD>(next_read_size(limit, out.size(), sizeof buffer));
        OVERLAPPED overlapped{};
        overlapped.hEvent = event;
        DWORD error = 0;
        if ((ReadFile(pipe, buffer, room, nullptr, &overlapped) == FALSE &&
             GetLastError() != ERROR_IO_PENDING) ||
            !finish_read(pipe, overlapped, buffer, out, error)) {
            return ReadEnd::Exited;
        }
        if (out.size() > limit) {
            return ReadEnd::TooLong;
        }
    }
}

// Waits for a pending read (whose event is `overlapped.hEvent`), the tool's
// exit or the deadline. Nothing when the read has finished; else how reading
// ends: TimedOut, or, when the tool has exited, what draining the pipe gives.
std::optional<ReadEnd> await_read(HANDLE pipe, HANDLE process, OVERLAPPED& overlapped,
                                  const char* buffer, SteadyClock::time_point deadline,
                                  std::size_t limit, std::string& out) {
    const HANDLE waits[] = {overlapped.hEvent, process};
    const DWORD woke = WaitForMultipleObjects(2, waits, FALSE, milliseconds_until(deadline));
    if (woke == WAIT_OBJECT_0) {
        return std::nullopt;
    }
    // The read is cancelled and its end awaited, as the buffer must outlive
    // it; what it read before that still counts.
    CancelIoEx(pipe, &overlapped);
    DWORD ignored = 0;
    finish_read(pipe, overlapped, buffer, out, ignored);
    if (woke != WAIT_OBJECT_0 + 1) {
        return ReadEnd::TimedOut;
    }
    // The tool has exited, but something it started holds the pipe open.
    if (out.size() > limit) {
        return ReadEnd::TooLong;
    }
    return drain(pipe, overlapped.hEvent, limit, out);
}

// Reads the pipe until the writers close it, the tool exits (then what the
// pipe holds is taken), the deadline passes or one byte more than `limit`
// has come.
ReadEnd read_all(HANDLE pipe, HANDLE process, SteadyClock::time_point deadline, std::size_t limit,
                 std::string& out) {
    Handle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event) {
        return ReadEnd::Failed;
    }
    char buffer[8192];
    for (;;) {
        const auto room = static_cast<DWORD>(next_read_size(limit, out.size(), sizeof buffer));
        OVERLAPPED overlapped{};
        overlapped.hEvent = event.get();
        if (ReadFile(pipe, buffer, room, nullptr, &overlapped) == FALSE) {
            const DWORD error = GetLastError();
            if (error == ERROR_BROKEN_PIPE) {
                return ReadEnd::Ended;
            }
            if (error != ERROR_IO_PENDING) {
                return ReadEnd::Failed;
            }
            if (const auto end =
                    await_read(pipe, process, overlapped, buffer, deadline, limit, out)) {
                return *end;
            }
        }
        DWORD error = 0;
        if (!finish_read(pipe, overlapped, buffer, out, error)) {
            return error == ERROR_BROKEN_PIPE ? ReadEnd::Ended : ReadEnd::Failed;
        }
        if (out.size() > limit) {
            return ReadEnd::TooLong;
        }
    }
}

// The tool's file: `name`, with ".exe" when it has no extension, in the
// first absolute entry of PATH that holds it. Relative entries (".", or a
// folder name alone) stand for the current folder, which may hold anything:
// they are passed over, as is a name with a folder in it.
std::optional<std::wstring> find_program(const std::wstring& name) {
    if (name.empty() || name.find_first_of(L"\\/:\"") != std::wstring::npos) {
        return std::nullopt;
    }
    std::wstring file = name;
    if (!std::filesystem::path(name).has_extension()) {
        file += L".exe";
    }
    // The process's environment, which the child inherits, rather than the
    // C runtime's copy of it.
    std::wstring search(GetEnvironmentVariableW(L"PATH", nullptr, 0), L'\0');
    if (search.empty()) {
        return std::nullopt;
    }
    const DWORD length =
        GetEnvironmentVariableW(L"PATH", search.data(), static_cast<DWORD>(search.size()));
    if (length == 0 || length >= search.size()) {
        return std::nullopt;
    }
    search.resize(length);
    std::wstring_view rest = search;
    for (;;) {
        const std::size_t separator = rest.find(L';');
        std::wstring_view entry = rest.substr(0, separator);
        if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"') {
            entry = entry.substr(1, entry.size() - 2);
        }
        const std::filesystem::path folder(entry);
        if (!entry.empty() && folder.is_absolute()) {
            const std::wstring candidate = (folder / file).wstring();
            const DWORD attributes = GetFileAttributesW(candidate.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES &&
                (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                return candidate;
            }
        }
        if (separator == std::wstring_view::npos) {
            return std::nullopt;
        }
        rest.remove_prefix(separator + 1);
    }
}

// A job that ends every process in it when its last handle is closed.
Handle make_job() {
    Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) {
        return job;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    return job;
}

}  // namespace

Result<std::string, ToolFailure> run_tool(const std::string& program,
                                          const std::vector<std::string>& arguments,
                                          const ToolLimits& limits) {
    const auto deadline = SteadyClock::now() + limits.time;
    const std::wstring name = to_utf16(program);
    const auto file = find_program(name);
    if (!file) {
        return fail(ToolFailure::NotStarted);
    }
    // The program's name is split by simpler rules than the arguments: it
    // ends at the closing quote, and backslashes are kept as they are.
    std::wstring command_line =
        name.find_first_of(L" \t") == std::wstring::npos ? name : L"\"" + name + L"\"";
    for (const std::string& argument : arguments) {
        command_line += L" " + quote_argument(to_utf16(argument));
    }

    Handle read_end;
    Handle write_end;
    if (!make_output_pipe(read_end, write_end)) {
        return fail(ToolFailure::NotStarted);
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle no_input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                OPEN_EXISTING, 0, nullptr));
    Handle no_errors(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, OPEN_EXISTING, 0, nullptr));
    if (!no_input || !no_errors) {
        return fail(ToolFailure::NotStarted);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = no_input.get();
    startup.hStdOutput = write_end.get();
    startup.hStdError = no_errors.get();
    PROCESS_INFORMATION started{};
    if (CreateProcessW(file->c_str(), command_line.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                       nullptr, nullptr, &startup, &started) == FALSE) {
        return fail(ToolFailure::NotStarted);
    }
    Handle process(started.hProcess);
    Handle thread(started.hThread);
    // Whatever the tool starts joins its job, so that its end or a time-out
    // ends them all; it is in the job before it runs at all. Without a job
    // (a system that refuses one) only the tool itself can be ended.
    Handle job = make_job();
    if (job && AssignProcessToJobObject(job.get(), process.get()) == FALSE) {
        job.reset();
    }
    if (ResumeThread(thread.get()) == static_cast<DWORD>(-1)) {
        TerminateProcess(process.get(), 1);
        return fail(ToolFailure::NotStarted);
    }
    write_end.reset();
    no_input.reset();
    no_errors.reset();

    std::string output;
    const ReadEnd read =
        read_all(read_end.get(), process.get(), deadline, limits.output_bytes, output);
    const bool ended =
        read == ReadEnd::Exited ||
        (read == ReadEnd::Ended &&
         WaitForSingleObject(process.get(), milliseconds_until(deadline)) == WAIT_OBJECT_0);
    if (job) {
        TerminateJobObject(job.get(), 1);  // what the tool left running
    }
    if (!ended) {
        TerminateProcess(process.get(), 1);
        // Termination completes on its own; the wait for it is bounded, and
        // closing the handle leaves nothing behind when it ends later.
        WaitForSingleObject(process.get(),
                            milliseconds_until(SteadyClock::now() + limits.killed_wait));
        return fail(failure_of_stopped_tool(read));
    }
    DWORD exit_code = 1;
    if (GetExitCodeProcess(process.get(), &exit_code) == FALSE || exit_code != 0) {
        return fail(ToolFailure::Failed);
    }
    return repair_utf8(output);
}

}  // namespace kv::platform
