#pragma once
// The top-level window behind a TForm.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

class TForm;

namespace qtplatform {

class FormWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FormWindow(TForm& form);
    TForm& Form() const { return form_; }

    // The client area's size; the window keeps it in its normal state, so that
    // a fixed frame can still be maximised and restored.
    void SetFixedClientSize(QSize size);
    // Sizes the window so that the area below its menu bar has the given size.
    void ResizeToClient(QSize size);
    void SetCenterOnFirstShow(bool center) { centerPending_ = center; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CenterOnScreen();
    QPoint CenteredFramePosition() const;
    void WatchFrame();
    void KeepFixedSize();
    // Tells the window manager that the fixed size is the only one to offer.
    void OfferOnlyTheFixedSize();
    static constexpr int kSizeStepBeyondAnyScreen = 1 << 15;
    bool InNormalState() const;
    QSize WindowSizeFor(QSize client) const;
    QSize FixedWindowSize() const { return WindowSizeFor(fixedClient_); }

    TForm& form_;
    QSize fixedClient_;
    bool centerPending_ = false;
    // The window manager tells the frame's size only some time after the first
    // show, and without an event of its own; the window looks for it briefly.
    QTimer frameWatch_;
    QElapsedTimer frameWatchAge_;
    int settledTicks_ = 0;
    static constexpr int kSettledTicks = 5;
    // A size the user dragged is undone once the window manager lets go.
    QTimer sizeCheck_;
};

}  // namespace qtplatform
