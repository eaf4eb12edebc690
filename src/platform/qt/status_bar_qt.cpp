#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>

#include "platform/interface/comctrls.h"
#include "platform/qt/native_qt.h"

namespace {
QLabel* SimpleLabel(TStatusBar& bar) {
    return qtplatform::WidgetOf(bar)->findChild<QLabel*>("simpleText");
}

// A file's name may hold any character but "/"; a line break in it would cut
// the one line of the status bar at that point, and other control characters
// show as nothing. Each shows as its control picture instead ("\n" as U+240A).
QString ShownVisibly(QString text) {
    for (QChar& character : text) {
        const char16_t code = character.unicode();
        if (code < 0x20) character = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F) character = QChar(char16_t(0x2421));
    }
    return text;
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
    SimpleLabel(*this)->setText(ShownVisibly(qtplatform::ToQString(text)));
}
