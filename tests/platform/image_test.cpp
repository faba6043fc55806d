/*
 * Writes small images to a temporary folder as PNG and reads them back, checking that pixels
 * survive unchanged and that failures return an error text with the path.
 */
#include <gtest/gtest.h>

#include "platform/Image.h"
#include "tests/support/TempDirectory.h"

namespace {

TEST(Image, PngKeepsEveryPixel) {
    testsupport::TempDirectory dir;
    platform::Image image;
    image.width = 3;
    image.height = 2;
    // Two rows of three RGBA pixels, including a half-clear and a fully clear one, so a lost alpha
    // channel would show.
    image.rgba = {255, 0, 0, 255,  0, 255, 0, 255,  0, 0, 255, 255,
                  10, 20, 30, 255, 40, 50, 60, 128, 0, 0, 0, 0};
    std::string error;
    std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(platform::SavePng(image, file, error)) << error;
    std::optional<platform::Image> back = platform::LoadPng(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, image.rgba);
    // Column 1 of row 1 starts at byte (1 * 3 + 1) * 4 = 16, which is the pixel 40, 50, 60, 128.
    platform::Image::Pixel p = back->At(1, 1);
    EXPECT_EQ(p.r, 40);
    EXPECT_EQ(p.a, 128);
    // x = 3 is one past the row. Without a range check it would read the next row's first pixel,
    // whose alpha is 255.
    EXPECT_EQ(back->At(3, 0).a, 0) << "outside reads as clear";
}

TEST(Image, FailuresNameTheFile) {
    testsupport::TempDirectory dir;
    std::string error;
    platform::Image image;
    image.width = image.height = 1;
    image.rgba = {1, 2, 3, 4};
    std::string nowhere = (dir / "missing-folder" / "shot.png").string();
    EXPECT_FALSE(platform::SavePng(image, nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;
    // The folder exists this time, so it is the image without pixels that makes the save fail.
    EXPECT_FALSE(platform::SavePng(platform::Image{}, (dir / "empty.png").string(), error));
    EXPECT_FALSE(platform::LoadPng(nowhere, error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;
}

}  // namespace
