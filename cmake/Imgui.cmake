# Dear ImGui is compiled here from Debian's source package (fetched by
# scripts/setup.sh into KV_IMGUI_DIR) with 32-bit characters and FreeType,
# because the binary package uses 16-bit characters and cannot hold emoji.
if(NOT EXISTS "${KV_IMGUI_DIR}/imgui.cpp")
  message(FATAL_ERROR "Dear ImGui sources not found in ${KV_IMGUI_DIR}; run scripts/setup.sh")
endif()

# The program is written against 1.86: its drawing calls, the input it
# injects in tests and the item hooks it records.
file(STRINGS "${KV_IMGUI_DIR}/imgui.h" KV_IMGUI_VERSION_LINE
     REGEX "^#define IMGUI_VERSION_NUM[ \t]+[0-9]+")
string(REGEX MATCH "[0-9]+$" KV_IMGUI_VERSION_NUM "${KV_IMGUI_VERSION_LINE}")
if(NOT KV_IMGUI_VERSION_NUM EQUAL 18600)
  message(FATAL_ERROR "Dear ImGui 1.86 (IMGUI_VERSION_NUM 18600) expected in ${KV_IMGUI_DIR}, "
                      "found IMGUI_VERSION_NUM '${KV_IMGUI_VERSION_NUM}'; run scripts/setup.sh")
endif()

find_package(Freetype REQUIRED)

add_library(imgui STATIC
  ${KV_IMGUI_DIR}/imgui.cpp
  ${KV_IMGUI_DIR}/imgui_draw.cpp
  ${KV_IMGUI_DIR}/imgui_tables.cpp
  ${KV_IMGUI_DIR}/imgui_widgets.cpp
  ${KV_IMGUI_DIR}/misc/freetype/imgui_freetype.cpp)
target_include_directories(imgui SYSTEM PUBLIC ${KV_IMGUI_DIR} ${KV_IMGUI_DIR}/misc/freetype)
target_compile_definitions(imgui PUBLIC IMGUI_USE_WCHAR32 IMGUI_ENABLE_FREETYPE
                                        IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
target_link_libraries(imgui PUBLIC Freetype::Freetype)
if(WIN32)
  # With MinGW, Dear ImGui leaves out its Win32 input-method calls unless
  # asked: with them the candidate window of a Chinese, Japanese or Korean
  # input method opens at the caret of the focused text field.
  target_compile_definitions(imgui PRIVATE IMGUI_ENABLE_WIN32_DEFAULT_IME_FUNCTIONS)
  target_link_libraries(imgui PUBLIC imm32)
endif()
target_compile_options(imgui PRIVATE -w)  # third-party code: its warnings are not ours

# Platform and renderer backends, only for the real window.
find_package(OpenGL REQUIRED)
if(WIN32)
  # GLFW built as a static library by scripts/setup-windows.sh; its package
  # file does not name the system libraries that it needs.
  find_package(glfw3 3.3 CONFIG REQUIRED)
  set(KV_GLFW glfw gdi32)
else()
  pkg_check_modules(GLFW3 REQUIRED IMPORTED_TARGET glfw3)
  set(KV_GLFW PkgConfig::GLFW3)
endif()
add_library(imgui_backends STATIC
  ${KV_IMGUI_DIR}/backends/imgui_impl_glfw.cpp
  ${KV_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp)
target_include_directories(imgui_backends SYSTEM PUBLIC ${KV_IMGUI_DIR}/backends)
target_compile_options(imgui_backends PRIVATE -w)
if(KV_SANITIZE)
  # The OpenGL loader indexes its table of entry points through a union, which
  # UBSan's bounds check takes for an overflow; the rest stays sanitized.
  target_compile_options(imgui_backends PRIVATE -fno-sanitize=undefined)
endif()
target_link_libraries(imgui_backends PUBLIC imgui ${KV_GLFW} OpenGL::GL ${CMAKE_DL_LIBS})
