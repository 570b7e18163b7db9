// Windows: the system's wait cursor. Windows asks the window for its pointer
// (WM_SETCURSOR) at every move, and GLFW answers with its own, so the window
// procedure is wrapped while the window lives and answers for the client
// area itself while the program waits.

// clang-format off
#include <windows.h>
// clang-format on
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include "platform/busy_cursor.h"

namespace kv::platform {
namespace {

const wchar_t* const kProperty = L"KorvendaleBusyCursor";

}  // namespace

struct BusyCursor::Native {
    HWND window = nullptr;
    WNDPROC original = nullptr;
    HCURSOR wait = nullptr;
    bool busy = false;

    static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM w, LPARAM l) {
        auto* native = static_cast<Native*>(GetPropW(hwnd, kProperty));
        if (message == WM_SETCURSOR && native->busy && LOWORD(l) == HTCLIENT) {
            SetCursor(native->wait);
            return TRUE;
        }
        return CallWindowProcW(native->original, hwnd, message, w, l);
    }

    bool pointer_in_client_area() const {
        POINT point;
        if (GetCursorPos(&point) == FALSE || WindowFromPoint(point) != window) {
            return false;
        }
        RECT client;
        return ScreenToClient(window, &point) != FALSE && GetClientRect(window, &client) != FALSE &&
               PtInRect(&client, point) != FALSE;
    }
};

BusyCursor::BusyCursor(GLFWwindow* window) : window_(window), native_(std::make_unique<Native>()) {
    native_->window = glfwGetWin32Window(window);
    native_->wait = LoadCursorW(nullptr, IDC_WAIT);
    if (native_->window != nullptr &&
        SetPropW(native_->window, kProperty, native_.get()) != FALSE) {
        native_->original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            native_->window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Native::procedure)));
    }
}

BusyCursor::~BusyCursor() {
    if (native_->original != nullptr) {
        SetWindowLongPtrW(native_->window, GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(native_->original));
        RemovePropW(native_->window, kProperty);
    }
}

void BusyCursor::show() {
    if (native_->original == nullptr) {
        return;
    }
    native_->busy = true;
    if (native_->pointer_in_client_area()) {
        SetCursor(native_->wait);
    }
}

void BusyCursor::hide() {
    native_->busy = false;
    // GLFW sets its pointer for the window again where the pointer is.
    glfwSetCursor(window_, nullptr);
}

}  // namespace kv::platform
