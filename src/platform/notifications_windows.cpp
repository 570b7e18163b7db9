// Notifications on Windows: the task-bar button flashes until the window is
// brought forward (FlashWindowEx, on the window's own thread: from another
// it would wait for that thread to take the window's messages), and a notification-area icon of the
// notifier's own carries a balloon (Shell_NotifyIconW), which Windows 10 and
// 11 show as a notification. The icon stays until Windows says the balloon
// has gone (timed out, clicked or hidden), at most for the options' hold,
// and is then removed; a click on the balloon brings the window forward.
// Toasts of the Windows Runtime need an application identity, registered
// with a Start-menu shortcut or a package, which a program unpacked from a
// zip does not have; the balloon needs nothing.
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/notifications_os.h"
#include "platform/utf16.h"

namespace kv::platform {

namespace {

constexpr UINT kIconId = 1;
constexpr UINT kIconMessage = WM_APP + 1;
constexpr const wchar_t* kWindowClass = L"KorvendaleNotifications";

// What the hidden window learns from the notification area.
struct BalloonState {
    HWND main = nullptr;
    bool gone = false;
};

LRESULT CALLBACK balloon_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* state = reinterpret_cast<BalloonState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kIconMessage && state != nullptr) {
        switch (LOWORD(lparam)) {
            case NIN_BALLOONUSERCLICK:
                // The window belongs to another thread: nothing here waits
                // for it to answer.
                if (state->main != nullptr && IsWindow(state->main)) {
                    if (IsIconic(state->main)) {
                        ShowWindowAsync(state->main, SW_RESTORE);
                    }
                    SetForegroundWindow(state->main);
                }
                state->gone = true;
                break;
            case NIN_BALLOONTIMEOUT:
            case NIN_BALLOONHIDE:
                state->gone = true;
                break;
            default:
                break;
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Copies `text` into a fixed field, cut short if need be but never between
// the two halves of a surrogate pair.
template <std::size_t N>
void copy_field(wchar_t (&field)[N], const std::wstring& text) {
    std::size_t length = std::min(text.size(), N - 1);
    if (length < text.size() && length > 0 && text[length - 1] >= 0xD800 &&
        text[length - 1] <= 0xDBFF) {
        --length;
    }
    std::copy_n(text.begin(), length, field);
    field[length] = L'\0';
}

HICON load_small_icon(HINSTANCE instance) {
    // The program's icon (the resource that GLFW also uses), at the
    // notification area's size.
    auto* icon = static_cast<HICON>(LoadImageW(instance, L"GLFW_ICON", IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    return icon;
}

class WindowsSink final : public NotificationSink {
  public:
    explicit WindowsSink(const NotifierOptions& options)
        : hold_(options.balloon_hold), cancelled_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~WindowsSink() override {
        if (cancelled_ != nullptr) {
            CloseHandle(cancelled_);
        }
    }
    WindowsSink(const WindowsSink&) = delete;
    WindowsSink& operator=(const WindowsSink&) = delete;

    void ask_attention(NativeWindow window) override {
        HWND main = static_cast<HWND>(window);
        if (main == nullptr || !IsWindow(main)) {
            return;
        }
        FLASHWINFO flash{};
        flash.cbSize = sizeof flash;
        flash.hwnd = main;
        // Until the window comes to the foreground; none while it is there.
        flash.dwFlags = FLASHW_TRAY | FLASHW_TIMERNOFG;
        FlashWindowEx(&flash);
    }

    NotifyResult deliver(const DesktopNotification& notification, NativeWindow window) override {
        if (cancelled_ == nullptr || WaitForSingleObject(cancelled_, 0) == WAIT_OBJECT_0) {
            return NotifyResult::Failed;
        }
        return show_balloon(notification, static_cast<HWND>(window));
    }

    void cancel() override {
        if (cancelled_ != nullptr) {
            SetEvent(cancelled_);
        }
    }

  private:
    NotifyResult show_balloon(const DesktopNotification& notification, HWND main) {
        HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = balloon_window_proc;
        window_class.hInstance = instance;
        window_class.lpszClassName = kWindowClass;
        RegisterClassExW(&window_class);  // fails harmlessly when registered already
        HWND hidden = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      instance, nullptr);
        if (hidden == nullptr) {
            return NotifyResult::Failed;
        }
        BalloonState state{main, false};
        SetWindowLongPtrW(hidden, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

        HICON own_icon = load_small_icon(instance);
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof icon;
        icon.hWnd = hidden;
        icon.uID = kIconId;
        icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO | NIF_SHOWTIP;
        icon.uCallbackMessage = kIconMessage;
        icon.hIcon = own_icon != nullptr ? own_icon : LoadIconW(nullptr, IDI_APPLICATION);
        copy_field(icon.szTip, L"Korvendale - AI Gateway");
        copy_field(icon.szInfoTitle, to_utf16(notification.title));
        copy_field(icon.szInfo, to_utf16(notification.body));
        icon.dwInfoFlags = NIIF_INFO | NIIF_RESPECT_QUIET_TIME;

        NotifyResult result = NotifyResult::NoService;  // no notification area
        if (Shell_NotifyIconW(NIM_ADD, &icon) != FALSE) {
            icon.uVersion = NOTIFYICON_VERSION_4;
            Shell_NotifyIconW(NIM_SETVERSION, &icon);
            wait_for_balloon(state);
            Shell_NotifyIconW(NIM_DELETE, &icon);
            result = NotifyResult::Shown;
        }
        DestroyWindow(hidden);
        if (own_icon != nullptr) {
            DestroyIcon(own_icon);
        }
        return result;
    }

    // Runs the hidden window's messages until the balloon has gone, the hold
    // is over or the notifier stops.
    void wait_for_balloon(const BalloonState& state) const {
        const auto until = std::chrono::steady_clock::now() + hold_;
        while (!state.gone) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return;
            }
            const DWORD woke = MsgWaitForMultipleObjects(
                1, &cancelled_, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
            if (woke != WAIT_OBJECT_0 + 1) {
                return;  // stopped, timed out or failed
            }
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }

    std::chrono::milliseconds hold_;
    HANDLE cancelled_;
};

}  // namespace

std::unique_ptr<NotificationSink> make_notification_sink(const NotifierOptions& options) {
    return std::make_unique<WindowsSink>(options);
}

}  // namespace kv::platform
