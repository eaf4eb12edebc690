#pragma once
#include "platform/interface/comctrls.h"

namespace qtplatform {
class TextView;
}  // namespace qtplatform

struct TRichEdit::Impl {
    // The editor widget: the text view on our own text store.
    qtplatform::TextView* editor = nullptr;
};
