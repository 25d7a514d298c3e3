#pragma once

// Sizes given in twips become pixels at 96 dpi: 15 twips per pixel.
namespace vb {

constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel (halves away from zero).
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

}  // namespace vb
