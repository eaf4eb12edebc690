#include <QApplication>
#include <QLabel>

#include "platform/qt/native_qt.h"
#include "platform/interface/stdctrls.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    auto* label = new QLabel();
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    AttachNative(qtplatform::FromQt(label));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel*>(qtplatform::WidgetOf(*this))->setText(qtplatform::ToQString(caption));
    AdjustSize();
}

TRect TLabel::CaptionExtent() const {
    const QSize needed = qtplatform::WidgetOf(*this)->sizeHint();
    return {0, 0, needed.width(), needed.height()};
}

void TLabel::FontChanged() {
    QWidget* label = qtplatform::WidgetOf(*this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     qtplatform::ToQColor(Font().Color, QApplication::palette(), QPalette::WindowText));
    label->setPalette(palette);
    AdjustSize();
}
