#pragma once
#include "platform/comctrls.h"
#include "platform/text_files.h"

namespace qtplatform {
class TextView;
}  // namespace qtplatform

struct TRichEdit::Impl {
    // The editor widget: the text view on our own text store.
    qtplatform::TextView* editor = nullptr;
    // The encoding the text was read in, and will be written in.
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
};
