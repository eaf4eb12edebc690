#pragma once
// A progress window for work that may take a while: it appears only once the
// work has run for half a second, so that quick work shows nothing.
#include <QProgressDialog>
#include <QString>

#include <cstdint>

namespace qtplatform {

class ProgressWindow {
public:
    enum class Kind { Uncancellable, Cancellable };

    // The window blocks the application's active window while it exists.
    ProgressWindow(const QString& label, Kind kind);
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    void SetLabel(const QString& label) { dialog_.setLabelText(label); }

    // Moves the bar to done of total (an unknown total of 0 keeps it still).
    // Uncancellable work has the window repainted here, with the user's input
    // held back, since nothing else must run meanwhile; cancellable work
    // handles its events itself.
    void Report(std::uint64_t done, std::uint64_t total);

    bool Cancelled() const { return dialog_.wasCanceled(); }

private:
    const Kind kind_;
    QProgressDialog dialog_;
};

}  // namespace qtplatform
