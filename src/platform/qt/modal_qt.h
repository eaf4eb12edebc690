#pragma once
// Every modal dialog of the platform runs through ExecModal, so that a test can
// answer dialogs in order and notice one that nobody expected. The hooks stay
// empty in a normal run; the test-only automation library installs them to
// show each dialog to a test in the library's own types.
#include <QDialog>
#include <functional>

#include "platform/automation/automation.h"

namespace qtplatform {

using platform::automation::ModalKind;
using platform::automation::ModalKindName;

// Runs the dialog modally and returns its result code.
int ExecModal(QDialog& dialog, ModalKind kind);

// While set, ExecModal hands each dialog to the hook instead of running it; the
// hook returns the result. Passing an empty function restores plain runs.
using ModalHook = std::function<int(QDialog& dialog, ModalKind kind)>;
void SetModalHook(ModalHook hook);

// The alert sound goes through here too, so that a test can hear it.
void PlayAlert();
using AlertHook = std::function<void()>;
void SetAlertHook(AlertHook hook);

}  // namespace qtplatform
