/*
 * Checks how a wanted picture size is rounded up to one of a few fixed sizes, from 8 up to a limit
 * of 4096.
 */
#include <gtest/gtest.h>

#include "platform/PictureCache.h"

namespace {

TEST(PictureCache, RoundsSizesUpToAFewStepsPerOctave) {
    using platform::PictureCache;
    struct Case {
        float pixels;
        int size;
    };
    const Case cases[] = {
        {0, 8},     {-5, 8},     {1, 8},      {8, 8},      {8.1f, 16},  {31, 32},   {32, 32},    {33, 40},
        {64, 64},   {65, 80},    {100, 112},  {128, 128},  {129, 160},  {250, 256}, {300, 320},  {5000, 4096},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureCache::BucketSize(c.pixels), c.size) << c.pixels;
    // A bouncing button (0.9x to 1.1x of 100 px) uses at most three sizes.
    std::set<int> sizes;
    for (float s = 90; s <= 110; s += 0.25f) sizes.insert(PictureCache::BucketSize(s));
    // Fewer distinct sizes mean fewer pictures for the cache to hold while a button's size keeps
    // changing.
    EXPECT_LE(sizes.size(), 3u);
}

}  // namespace
