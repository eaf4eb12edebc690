#include "platform/qt/message_box_icon_qt.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qtplatform {

namespace {

// The pictures are drawn in a grid of 32 units, the size of a message box's
// picture at scale 1, with smoothing: they are shapes rather than pixel art.
constexpr qreal kGrid = 32;

void DrawStop(QPainter& p) {
    p.setPen(QPen(QColor(0x8E, 0x10, 0x10), 1.5));
    p.setBrush(QColor(0xD8, 0x24, 0x24));
    p.drawEllipse(QRectF(1.75, 1.75, 28.5, 28.5));
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
    p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
}

void DrawWarning(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(16, 2.5);
    triangle.lineTo(30, 28.5);
    triangle.lineTo(2, 28.5);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0x8A, 0x66, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xF6, 0xC8, 0x15));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath bar;
    bar.moveTo(14.3, 10.5);
    bar.lineTo(17.7, 10.5);
    bar.lineTo(16.9, 20.5);
    bar.lineTo(15.1, 20.5);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QPointF(16, 24.2), 1.9, 1.9);
}

QPixmap Draw(QMessageBox::Icon icon, int size, qreal scale) {
    QPixmap pixmap(qRound(size * scale), qRound(size * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / kGrid, size / kGrid);
    if (icon == QMessageBox::Critical) DrawStop(painter);
    else DrawWarning(painter);
    return pixmap;
}

// Qt sets the label's picture when the box is made and again when its style
// changes; the box's own picture replaces it before each showing.
class IconKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::StyleChange)
            if (auto* box = qobject_cast<QMessageBox*>(watched)) Apply(*box);
        return false;
    }

public:
    static void Apply(QMessageBox& box) {
        const QMessageBox::Icon icon = box.icon();
        if (icon != QMessageBox::Critical && icon != QMessageBox::Warning) return;
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        if (!label) return;
        // The picture keeps the size in which Qt laid the box out.
        const QPixmap current = label->pixmap();
        const int size = current.isNull() ? int(kGrid) : qRound(current.deviceIndependentSize().width());
        label->setPixmap(Draw(icon, size, box.devicePixelRatioF()));
    }
};

}  // namespace

void DrawIconAtDeviceScale(QMessageBox& box) {
    box.installEventFilter(new IconKeeper(&box));
    IconKeeper::Apply(box);
}

}  // namespace qtplatform
