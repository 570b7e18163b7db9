#include "ui/area_share.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

TEST(AreaShare, ContentWhenAllFitsEvenPartsWhenNotAndAFloor) {
    const struct {
        float free;
        std::vector<float> contents;  // the area sized first, then those below it
        float expected;
    } cases[] = {
        // Alone: its content, limited by the free height, never below the floor.
        {500, {200}, 200},
        {500, {900}, 500},
        {20, {900}, 60},
        {20, {40}, 40},  // the floor is no more than the content
        {500, {0}, 0},
        // Both fit: each its content.
        {500, {300, 150}, 300},
        {500, {150, 300}, 150},
        // Both long: even parts.
        {500, {800, 900}, 250},
        {500, {900, 800}, 250},
        // A short list below leaves the rest to the long one above, and the
        // other way round.
        {500, {800, 100}, 400},
        {500, {100, 800}, 100},
        // Three: the short one first, the two long ones share the rest.
        {600, {900, 60, 900}, 270},
        {600, {60, 900, 900}, 60},
        {600, {400, 400, 400}, 200},
        // No room at all: the floors hold, and the tab scrolls.
        {0, {900, 900}, 60},
        {-50, {900, 30}, 60},
        {100, {900, 900}, 60},
        // Negative contents count as empty.
        {500, {900, -20}, 500},
        {500, {}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::area_share(c.free, c.contents, 60), c.expected)
            << c.free << " " << ::testing::PrintToString(c.contents);
    }
}

}  // namespace
}  // namespace kv
