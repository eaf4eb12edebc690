#pragma once
// How aligned controls share their parent's client area: top and bottom bands
// first, then left and right columns of what remains, then the client control
// takes the rest. Controls of one alignment stack inwards in creation order and
// keep their own width or height even when the parent is too small for them, so
// that a parent that grows again gives back the same layout.
#include <vector>

struct TRect {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TRect&) const = default;
};

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

namespace platform {

struct AlignRequest {
    TAlign align;
    TRect bounds;  // the control's own bounds: the kept width or height comes from here
};

// The bounds of each request, in the same order; alNone keeps its own bounds.
std::vector<TRect> ArrangeAligned(TRect client, const std::vector<AlignRequest>& requests);

}  // namespace platform
