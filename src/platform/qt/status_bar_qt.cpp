#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

#include "platform/interface/comctrls.h"
#include "platform/qt/native_qt.h"

namespace {
QLabel* SimpleLabel(TStatusBar& bar) {
    return qtplatform::WidgetOf(bar)->findChild<QLabel*>("simpleText");
}
}  // namespace

TStatusBar::TStatusBar(TComponent* AOwner) : TWinControl(AOwner) {
    auto* bar = new QStatusBar();
    bar->setSizeGripEnabled(false);
    bar->setAccessibleName(QStringLiteral("Status line"));
    auto* label = new QLabel(bar);
    label->setObjectName("simpleText");
    label->setTextFormat(Qt::PlainText);
    bar->addWidget(label, 1);
    AttachNative(qtplatform::FromQt(bar));
    SetAlign(TAlign::alBottom);
    SetBounds(0, 0, 0, 19);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimpleText(const std::string& text) {
    simpleText_ = text;
    SimpleLabel(*this)->setText(qtplatform::ToQString(text));
}
