#include "platform/qt/modal.h"

#include <QApplication>

namespace qtplatform {
namespace {
ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}
AlertHook& Alert() {
    static AlertHook hook;
    return hook;
}
}  // namespace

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

int ExecModal(QDialog& dialog, ModalKind kind) {
    if (Hook()) return Hook()(dialog, kind);
    return dialog.exec();
}

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

void PlayAlert() {
    if (Alert()) Alert()();
    else QApplication::beep();
}

void SetAlertHook(AlertHook hook) { Alert() = std::move(hook); }

}  // namespace qtplatform
