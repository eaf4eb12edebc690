#include <QApplication>
#include <QLabel>

#include "platform/qt/control_peer_qt.h"
#include "platform/interface/stdctrls.h"

namespace qtplatform {

namespace {

class LabelQt final : public WidgetPeer<platform::LabelPeer> {
public:
    LabelQt() : WidgetPeer(new QLabel()) {
        label()->setTextFormat(Qt::PlainText);
        label()->setFocusPolicy(Qt::NoFocus);
    }

    void SetCaption(const std::string& caption) override { label()->setText(ToQString(caption)); }

    TRect CaptionExtent() const override {
        const QSize needed = label()->sizeHint();
        return {0, 0, needed.width(), needed.height()};
    }

    void FontChanged(const TFont& font) override {
        QPalette palette = label()->palette();
        palette.setColor(QPalette::WindowText, ToQColor(font.Color, QApplication::palette(), QPalette::WindowText));
        label()->setPalette(palette);
    }

private:
    QLabel* label() const { return static_cast<QLabel*>(Widget()); }
};

}  // namespace

std::unique_ptr<platform::LabelPeer> CreateLabelPeer(TLabel&) { return std::make_unique<LabelQt>(); }

}  // namespace qtplatform
