#include "platform/qt/progress_qt.h"

#include <QApplication>
#include <QEventLoop>

#include "platform/qt/message_box_caption_qt.h"

namespace qtplatform {
namespace {

// The bar counts in steps this fine, whatever the size of the work.
constexpr int kSteps = 1000;

}  // namespace

ProgressWindow::ProgressWindow(const QString& label, Kind kind)
    : kind_(kind), dialog_(label, QString(), 0, kSteps, QApplication::activeWindow()) {
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setAutoReset(false);
    dialog_.setAutoClose(false);
    dialog_.setMinimumDuration(500);
    if (kind == Kind::Cancellable)
        dialog_.setCancelButtonText(QApplication::translate("QProgressDialog", "Cancel"));
    else
        dialog_.setCancelButton(nullptr);
    // The caption is the application's, as with every window of the program;
    // the window is made wide enough for the window manager to show it whole.
    dialog_.setWindowTitle(QGuiApplication::applicationDisplayName());
    dialog_.setMinimumWidth(CaptionWidth(dialog_.windowTitle()));
    dialog_.setValue(0);
}

void ProgressWindow::Report(std::uint64_t done, std::uint64_t total) {
    if (total > 0) {
        // With done 300 of total 1200 the bar stands at 250; a done beyond total is held at 1000.
        const int value = int(std::min(done, total) * kSteps / total);
        if (value != dialog_.value()) dialog_.setValue(value);
    }
    if (kind_ == Kind::Uncancellable)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace qtplatform
