#pragma once
// Numbers written as text in their shortest form that reads back to the same
// value (std::to_chars), as the core's JSON bodies and the training log need.

#include <string>

namespace kv::core {

// JSON number of a 64-bit float in its shortest round-trip digits, written
// plainly near 1 ("1.0" keeps its ".0", "0.30000001192092896", "0.0003") and in
// exponent form far from it ("1e21", "1e-7"); a value that is not finite is
// written null.
std::string json_number(double value);
// The same for a 32-bit float read as itself: 0.0003f is 0.0003.
std::string json_number(float value);

// Scientific notation with no digits after the mantissa's point, a lower-case
// e and a plain exponent: 0.0003 is "3e-4", 0.001 is "1e-3", 10 is "1e1".
std::string scientific_whole_mantissa(float value);

}  // namespace kv::core
