// What the browser launcher hands to ShellExecuteW: web addresses only.

#include "platform/web_address.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

// Scheme case does not matter, but the refused list includes a bare "https:", a leading space, the
// look-alike scheme "httpx", file paths, UNC shares and other schemes.
TEST(WebAddress, OnlyHttpAndHttpsAreOpened) {
    for (const char* address : {"https://korvendale.ai", "http://127.0.0.1:7799/", "HTTPS://X.Y",
                                "Http://example.org/a?b=c"}) {
        EXPECT_TRUE(is_web_address(address)) << address;
    }
    for (const char* text :
         {"", "korvendale.ai", "C:\\Windows\\System32\\calc.exe", "file:///C:/Windows/win.ini",
          "\\\\server\\share\\tool.exe", "mailto:a@b.c", "ms-settings:", "javascript:alert(1)",
          "https:", " https://korvendale.ai", "httpx://a"}) {
        EXPECT_FALSE(is_web_address(text)) << text;
    }
}

}  // namespace
}  // namespace kv::platform
