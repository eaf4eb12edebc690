#include <QApplication>
#include <QLabel>

#include "platform/qt/native.h"
#include "platform/stdctrls.h"

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner) {
    auto* label = new QLabel();
    label->setTextFormat(Qt::PlainText);
    label->setFocusPolicy(Qt::NoFocus);
    AttachNative(qtplatform::FromQt(label));
}

TLabel::~TLabel() = default;

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    static_cast<QLabel*>(qtplatform::WidgetOf(*this))->setText(qtplatform::ToQString(caption));
    AdjustSize();
}

void TLabel::Loaded() {
    TControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!clipNever_) return;
    QSize needed = qtplatform::WidgetOf(*this)->sizeHint();
    if (needed.width() > Width() || needed.height() > Height())
        SetBounds(Left(), Top(), std::max(needed.width(), Width()), std::max(needed.height(), Height()));
}

void TLabel::FontChanged() {
    QWidget* label = qtplatform::WidgetOf(*this);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     qtplatform::ToQColor(Font().Color, QApplication::palette(), QPalette::WindowText));
    label->setPalette(palette);
    AdjustSize();
}
