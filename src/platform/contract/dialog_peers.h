#pragma once
// What a home gives the file dialogs, the font dialog and the message box.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/interface/font_dialog.h"

class TOpenDialog;

namespace platform {

enum class FileDialogPurpose { Open, Save };

class FileDialogPeer {
public:
    virtual ~FileDialogPeer() = default;
    // Runs the system's dialog modally on the dialog's settings; on OK the
    // dialog takes the chosen file name and filter index and true is returned.
    virtual bool Run(TOpenDialog& dialog, FileDialogPurpose purpose) = 0;
};

// Raised by each Apply with what the dialog's fields hold and its window.
using FontApply = std::function<void(const FontChoice& choice, std::intptr_t window)>;

class FontDialogPeer {
public:
    virtual ~FontDialogPeer() = default;
    // Runs the dialog modally, opening on dialog.Font(); the choice on OK,
    // nothing on Cancel. The Apply button is there when applyButton is.
    virtual std::optional<FontChoice> Run(const TFontDialog& dialog, bool applyButton, const FontApply& apply) = 0;
};

}  // namespace platform
