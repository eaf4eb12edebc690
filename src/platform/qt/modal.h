#pragma once
// Every modal dialog of the platform runs through ExecModal, and the alert
// sound through PlayAlert, so that the automation seam sees them all. The hooks
// here stay empty in a normal run; the test-only automation library installs
// them and describes each dialog in the library's own types.
#include <QDialog>
#include <functional>

#include "platform/automation.h"

namespace qtplatform {

using ModalKind = platform::automation::ModalKind;

// Runs the dialog modally and returns its result code.
int ExecModal(QDialog& dialog, ModalKind kind);

// While set, ExecModal calls the hook with each dialog as soon as the dialog's
// own event loop runs, and cancels a dialog that the hook left open. Passing an
// empty function restores plain runs.
using ModalHook = std::function<void(QDialog& dialog, ModalKind kind)>;
void SetModalHook(ModalHook hook);

// Plays the alert sound, or calls the hook instead while one is set.
void PlayAlert();
using AlertHook = std::function<void()>;
void SetAlertHook(AlertHook hook);

}  // namespace qtplatform
