#include "platform/qt/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace qtplatform {
namespace {
// Built on first use, so a hook set during static initialisation is not lost.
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
    if (Hook()) {
        // A copy, because the hook may install another while this dialog runs.
        QTimer::singleShot(0, &dialog, [&dialog, kind, hook = Hook()] {
            hook(dialog, kind);
            if (dialog.isVisible()) dialog.reject();
        });
    }
    return dialog.exec();
}

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

void PlayAlert() {
    if (Alert()) Alert()();
    else QApplication::beep();
}

void SetAlertHook(AlertHook hook) { Alert() = std::move(hook); }

}  // namespace qtplatform
