/*
 * Finds a size at which a label's ink fits its picture and leaves the mask drawn at that size.
 * Each trial measures the ink, centres it, draws it into a fresh mask and reports by how many
 * pixels it runs over. A label with a size gets one trial that counts, and further ones only to
 * tell the user what would fit; a label without one starts from an estimate and shrinks. Up to
 * half a pixel of overrun is accepted in both cases.
 */
#include "picture/label_layout.h"

#include <algorithm>
#include <cmath>

#include "picture/label_font.h"

namespace vc::assetgen {
namespace {

// How far, in pixels, the ink set at `size` runs past what it must stay
// inside; 0 or less when it fits. `mask` gets the ink.
bool overrun_at(const Label& label, unsigned size, const LabelBounds& b, LabelFont& font, std::vector<float>& mask,
                float& overrun, std::string& error) {
    InkBox ink;
    if (!font.measure(label.text, size, ink, error)) return false;
    // Cleared for each trial because drawing adds to what the mask already holds.
    mask.assign(static_cast<size_t>(b.width) * static_cast<size_t>(b.height), 0.0f);
    overrun = 0.0f;
    if (ink.empty()) return true;  // only spaces
    const int ink_w = ink.right - ink.left, ink_h = ink.bottom - ink.top;
    const int left = (b.width - ink_w) / 2, top = (b.height - ink_h) / 2;
    // The worst of the four sides counts. Ink 111 wide in a width of 100 gets left = -5, so it
    // runs over by 5 on the left and 6 on the right, giving 6.
    overrun = static_cast<float>(std::max({-left, -top, left + ink_w - b.width, top + ink_h - b.height}));
    // The pen is offset by the ink's own left and top, so that the ink, not the pen's start, is
    // what gets centred.
    if (!font.draw(label.text, size, left - ink.left, top - ink.top, b.width, b.height, mask, error)) return false;
    if (b.distance == nullptr || b.distance->empty()) return true;
    // Ink pixels (at least half covered) must lie inside the fill, off the outline band.
    for (size_t i = 0; i < mask.size(); ++i) {
        // Distances are negative inside the shape, so adding the outline width moves the limit to
        // the band's inner edge: -3 with a band of 5 is 2 px too far.
        if (mask[i] >= 0.5f) overrun = std::max(overrun, (*b.distance)[i] + b.outline_width);
    }
    return true;
}

std::string where(const LabelBounds& b) {
    const std::string size = std::to_string(b.width) + " × " + std::to_string(b.height);
    return b.distance == nullptr || b.distance->empty() ? "the " + size + " picture"
                                                        : "its " + size + " " + b.shape_name;
}

constexpr const char* kAdvice = "make the picture larger or the label shorter, or draw the item with layers";

}  // namespace

bool lay_out_label(const Label& label, const LabelBounds& b, LabelFont& font, std::vector<float>& mask,
                   std::string& error) {
    const std::string quoted = "label \"" + label.text + "\"";
    float overrun = 0.0f;
    if (label.size > 0.0f) {
        const unsigned size = static_cast<unsigned>(std::lround(label.size));
        if (!overrun_at(label, size, b, font, mask, overrun, error)) return false;
        if (overrun <= 0.5f) return true;
        // Kept for the message, since the search below overwrites overrun with the result for
        // smaller sizes.
        const float over = overrun;
        unsigned fits = size;
        while (fits > kMinLabelPixels) {
            --fits;
            if (!overrun_at(label, fits, b, font, mask, overrun, error)) return false;
            if (overrun <= 0.5f) break;
        }
        char runs[32];
        std::snprintf(runs, sizeof runs, "%.0f", std::ceil(over));
        error = quoted + " at " + std::to_string(size) + " px runs " + runs + " px past the edge of " + where(b) +
                (overrun <= 0.5f ? " (at most " + std::to_string(fits) + " px fits; "
                                 : " (it does not fit even at " + std::to_string(kMinLabelPixels) + " px; ") +
                kAdvice + ")";
        return false;
    }

    // Ink, not the font size, is what must fit: symbols differ a lot in how
    // much of the em box they fill.
    unsigned size = static_cast<unsigned>(std::max(4, b.height / 2));
    InkBox ink;
    if (!font.measure(label.text, size, ink, error)) return false;
    if (!ink.empty()) {
        // Scales the first guess by its measured ink, up as well as down. At size 100 in a 200 ×
        // 200 picture, ink of 250 × 75 gives min(160 / 250, 100 / 75) = 0.64, so size 64.
        const float fit = std::min(0.8f * static_cast<float>(b.width) / static_cast<float>(ink.right - ink.left),
                                   0.5f * static_cast<float>(b.height) / static_cast<float>(ink.bottom - ink.top));
        size = std::max(1u, static_cast<unsigned>(static_cast<float>(size) * fit));
    }
    while (true) {
        if (!overrun_at(label, size, b, font, mask, overrun, error)) return false;
        if (overrun <= 0.5f) return true;
        // Shrinks by about 8% a step, such as 50, 46, 42. The minimum is checked only for the next
        // size, so a small first estimate still gets one trial.
        const unsigned smaller = std::min(size - 1, static_cast<unsigned>(static_cast<float>(size) * 0.92f));
        if (smaller < kMinLabelPixels) break;
        size = smaller;
    }
    error = quoted + " does not fit inside " + where(b) + " even at " + std::to_string(size) + " px (" + kAdvice + ")";
    return false;
}

}  // namespace vc::assetgen
