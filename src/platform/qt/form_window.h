#pragma once
// The top-level window behind a TForm.
#include <QMainWindow>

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
    void SetCenterOnFirstShow(bool center) { centerPending_ = center; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void CenterOnScreen();
    TForm& form_;
    QSize fixedClient_;
    bool centerPending_ = false;
    bool centeredByFrame_ = false;
};

}  // namespace qtplatform
