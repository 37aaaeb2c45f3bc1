// A TrueType face rendered by FreeType into grey coverage bitmaps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "raster.h"

namespace assetgen {

struct GreyBitmap {
    int width = 0;
    int rows = 0;
    int left = 0;     // from the pen position to the first column
    int top = 0;      // from the baseline up to the first row
    int advance = 0;  // whole pixels
    std::vector<float> coverage;  // width x rows, 0..1
};

class TrueType {
public:
    // Throws std::runtime_error when the file cannot be opened as a font.
    explicit TrueType(const std::string& path);
    ~TrueType();
    TrueType(const TrueType&) = delete;
    TrueType& operator=(const TrueType&) = delete;

    bool Has(char32_t code) const;
    // Hinted lightly (vertical only), so stems stay crisp without the
    // shapes being distorted; pixelSize is the em size in pixels.
    GreyBitmap Render(char32_t code, double pixelSize) const;
    // Adds a text's coverage to a mask with its baseline at (x, baseline).
    // Returns the advance.
    double Draw(Mask& mask, const std::u32string& text, double pixelSize, double x, double baseline,
                double opacity = 1.0) const;
    double Measure(const std::u32string& text, double pixelSize) const;
    const std::string& path() const { return path_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace assetgen
