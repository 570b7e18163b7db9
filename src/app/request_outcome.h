#pragma once
// How the tab actions leave a request's outcome (the core's or the hub's) in
// their state.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/api_error.h"
#include "common/result.h"

namespace kv::app {

// A list answer (its error has display()): the new list replaces the old one
// and clears `error`, or the error's display text is stored and the list
// stays.
template <typename List, typename Error>
void store_list(Result<List, Error> answer, List& list, std::optional<std::string>& error) {
    if (!answer) {
        error = answer.error().display();
        return;
    }
    list = std::move(*answer);
    error.reset();
}

// A request that changes the core (`post`, which makes and drops its own
// client), then, on success, the list read again by `refresh`; on failure
// `error` gets `prefix` and the display text, and nothing is read.
template <typename Post, typename Refresh>
void post_then_refresh(Post&& post, std::string_view prefix, std::optional<std::string>& error,
                       Refresh&& refresh) {
    const Result<void, ApiError> done = std::forward<Post>(post)();
    if (!done) {
        error = std::string(prefix) + done.error().display();
        return;
    }
    std::forward<Refresh>(refresh)();
}

}  // namespace kv::app
