#include "platform/qt/modal_qt.h"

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
