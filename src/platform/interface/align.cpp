#include "platform/interface/align.h"

#include <algorithm>

namespace platform {

std::vector<TRect> ArrangeAligned(TRect client, const std::vector<AlignRequest>& requests) {
    std::vector<TRect> result;
    result.reserve(requests.size());
    for (const auto& request : requests) result.push_back(request.bounds);

    int left = client.Left, top = client.Top;
    int right = client.Left + client.Width, bottom = client.Top + client.Height;
    auto place = [&](TAlign align) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            if (requests[i].align != align) continue;
            const TRect& own = requests[i].bounds;
            TRect& r = result[i];
            int width = std::max(0, right - left), height = std::max(0, bottom - top);
            switch (align) {
            case TAlign::alTop:
                r = {left, top, width, own.Height};
                top += own.Height;
                break;
            case TAlign::alBottom:
                r = {left, bottom - own.Height, width, own.Height};
                bottom -= own.Height;
                break;
            case TAlign::alLeft:
                r = {left, top, own.Width, height};
                left += own.Width;
                break;
            case TAlign::alRight:
                r = {right - own.Width, top, own.Width, height};
                right -= own.Width;
                break;
            case TAlign::alClient:
                r = {left, top, width, height};
                break;
            case TAlign::alNone:
                break;
            }
        }
    };
    place(TAlign::alTop);
    place(TAlign::alBottom);
    place(TAlign::alLeft);
    place(TAlign::alRight);
    place(TAlign::alClient);
    return result;
}

}  // namespace platform
