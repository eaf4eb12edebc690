#pragma once
#include <QPlainTextEdit>

#include "platform/comctrls.h"
#include "platform/text_files.h"

namespace qtplatform {

// The editor widget: plain text, one font, every line aligned as the control says.
class EditorWidget : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EditorWidget(QWidget* parent = nullptr);
    void SetAlignment(Qt::Alignment alignment);
};

}  // namespace qtplatform

struct TRichEdit::Impl {
    qtplatform::EditorWidget* editor = nullptr;
    // The encoding the text was read in, and will be written in.
    platform::TextEncoding encoding = platform::TextEncoding::Utf8;
};
