#include "platform/qt/message_box_caption_qt.h"

#include "platform/qt/frame_centring_qt.h"
#include "platform/qt/frame_hints_x11_qt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QWindow>

#include "platform/qt/window_name_x11_qt.h"

namespace qtplatform {

namespace {

// A title bar's height where no window of the program has a frame yet.
constexpr int kUsualTitleBarHeight = 24;
// The title bar holds, beside the caption, the window's icon and up to three
// buttons, each about as wide as the bar is high, and some space around them.
constexpr int kTitleBarSquares = 6;

int TitleBarHeight() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        QWindow* handle = window->windowHandle();
        if (window->isVisible() && handle && handle->frameMargins().top() > 0) return handle->frameMargins().top();
    }
    return kUsualTitleBarHeight;
}

}  // namespace

int CaptionWidth(const QString& caption) {
    // The window manager's title font is its own; a bold form of the font Qt
    // gives title bars is at least as wide as the usual ones.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarSquares * TitleBarHeight();
}

void FitCaption(QMessageBox& box) {
    KeepWindowNameDeclared(box);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int width = CaptionWidth(box.windowTitle());
    // The box sizes itself from its layout's minimum width each time it is
    // shown; a fixed spacer under its contents raises that minimum.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

void PrepareMessageBox(QMessageBox& box) {
    FitCaption(box);
    // The box's size is known only once its layout has been measured; the
    // window manager's frame around it only once it is mapped.
    box.adjustSize();
    CentreByFrameWhenShown(box);
    OfferOnlyMovingAndClosingWhenShown(box);
}

}  // namespace qtplatform
