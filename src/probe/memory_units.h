#pragma once
// The probe's figures are in megabytes of 1,048,576 bytes.

namespace kv::probe {

inline constexpr double kKibibytesPerMegabyte = 1024.0;
inline constexpr double kBytesPerMegabyte = kKibibytesPerMegabyte * 1024.0;

}  // namespace kv::probe
