/*
 * Checks that status_text joins the code, a blank and the standard reason phrase, and writes
 * "<unknown status code>" after a code without one, such as 418, 299, 599 or 999.
 */
#include "common/http_status.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(StatusText, CodeBlankAndStandardPhraseOrUnknown) {
    // The rows run from 200 to 511, then come codes with no phrase.
    const std::pair<int, const char*> cases[] = {
        {200, "200 OK"},
        {204, "204 No Content"},
        {404, "404 Not Found"},
        {409, "409 Conflict"},
        {413, "413 Content Too Large"},
        {422, "422 Unprocessable Content"},
        {500, "500 Internal Server Error"},
        {503, "503 Service Unavailable"},
        {511, "511 Network Authentication Required"},
        {418, "418 <unknown status code>"},
        {299, "299 <unknown status code>"},
        {599, "599 <unknown status code>"},
        {999, "999 <unknown status code>"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(status_text(code), text);
}

}  // namespace
}  // namespace kv
