#include "platform/automation/automation.h"

namespace platform::automation {

const char* ModalKindName(ModalKind kind) {
    switch (kind) {
    case ModalKind::Message: return "message";
    case ModalKind::Error: return "error";
    case ModalKind::StartupError: return "start-up error";
    case ModalKind::Open: return "open";
    case ModalKind::Save: return "save";
    case ModalKind::Font: return "font";
    }
    return "?";
}

}  // namespace platform::automation
