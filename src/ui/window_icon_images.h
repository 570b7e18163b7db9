#pragma once
// The program's icon built into the program for X11 windows, one square image
// per size (made by CMake from assets/, see cmake/IconImages.cmake).

#include <span>

namespace kv::ui {

struct IconImage {
    int size = 0;                         // width and height in pixels
    const unsigned char* rgba = nullptr;  // size * size pixels, 8-bit RGBA rows
};

// Smallest first.
std::span<const IconImage> window_icon_images();

}  // namespace kv::ui
