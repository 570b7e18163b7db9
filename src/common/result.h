#pragma once
// Errors are values: an operation returns its result or an error.

#include <tl/expected.hpp>

namespace kv {

template <typename T, typename E>
using Result = tl::expected<T, E>;

template <typename E>
auto fail(E&& error) {
    return tl::make_unexpected(std::forward<E>(error));
}

}  // namespace kv
