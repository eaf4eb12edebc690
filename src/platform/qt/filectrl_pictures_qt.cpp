#include "platform/qt/filectrl_pictures_qt.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOption>
#include <map>

namespace qtplatform {
namespace {

// A picture is drawn in its own 16-pixel grid, without smoothing, so that
// every edge stays sharp. At a device scale above 1 it is drawn again at that
// scale rather than enlarged, so that slanted and round edges get finer.
//
// At scale 1 Qt puts an unsmoothed one-pixel line on the pixels at its
// coordinates. Scaled, the same pen is drawn around the line's middle, half a
// grid pixel up and to the left; so outlines are then drawn through the grid
// pixels' centres, and Fill takes that shift back, so that at 2x a straight
// edge covers exactly the device pixels of its grid pixel.
class Painter : public platform::PicturePainter {
public:
    explicit Painter(QPainter& painter) : p_(painter) {}

    void Pen(TColor color) override { p_.setPen(ColourOf(color)); }
    void Brush(TColor color) override { p_.setBrush(ColourOf(color)); }
    void Polygon(std::initializer_list<platform::PicturePoint> points) override {
        QPolygon polygon;
        for (platform::PicturePoint point : points) polygon << QPoint(point.x, point.y);
        p_.drawPolygon(polygon);
    }
    void Rect(int x, int y, int width, int height) override { p_.drawRect(x, y, width, height); }
    void Ellipse(int x, int y, int width, int height) override { p_.drawEllipse(x, y, width, height); }
    void Line(int x1, int y1, int x2, int y2) override { p_.drawLine(x1, y1, x2, y2); }
    void Fill(int x, int y, int width, int height, TColor color) override {
        const QTransform& shift = p_.worldTransform();
        p_.fillRect(QRectF(x - shift.dx(), y - shift.dy(), width, height), ColourOf(color));
    }

private:
    static QColor ColourOf(TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

    QPainter& p_;
};

QSize SizeOf(const platform::PictureDesign& design) { return QSize(design.width, design.height); }

QPixmap Render(const platform::PictureDesign& design, qreal scale) {
    QPixmap pixmap(qRound(design.width * scale), qRound(design.height * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (scale != 1) painter.translate(0.5, 0.5);
    Painter steps(painter);
    design.draw(steps);
    return pixmap;
}

// Hands views and boxes the picture drawn at the scale of the screen they
// paint on.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(const platform::PictureDesign& design) : design_(design) {}

    QIconEngine* clone() const override { return new PictureEngine(design_); }
    QSize actualSize(const QSize&, QIcon::Mode, QIcon::State) override { return SizeOf(design_); }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {SizeOf(design_)}; }

    // QIcon asks for a scaled picture by its size in device pixels.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const qreal scale = std::min(qreal(size.width()) / design_.width, qreal(size.height()) / design_.height);
        if (scale <= 0) return {};
        QPixmap pixmap = Render(design_, scale);
        if (mode != QIcon::Normal && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device()->devicePixelRatioF();
        QPixmap drawn = pixmap((QSizeF(rect.size()) * scale).toSize(), mode, state);
        drawn.setDevicePixelRatio(scale);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

private:
    const platform::PictureDesign& design_;
};

// Each picture's icon is made once; QIcon shares it by reference.
const QIcon& IconOf(const platform::PictureDesign& design) {
    static const std::map<std::string_view, QIcon> icons = [] {
        std::map<std::string_view, QIcon> made;
        for (const platform::PictureDesign& each : platform::PictureDesigns())
            made.emplace(each.name, QIcon(new PictureEngine(each)));
        return made;
    }();
    return icons.find(design.name)->second;
}

}  // namespace

const QIcon& DrivePicture(platform::DriveType type) { return IconOf(platform::DrivePictureDesign(type)); }

const QIcon& FolderPicture(platform::DirectoryRowKind kind) { return IconOf(platform::FolderPictureDesign(kind)); }

QPixmap FileControlPicture(std::string_view name, qreal scale) {
    const platform::PictureDesign* design = platform::FindPictureDesign(name);
    return design ? Render(*design, scale) : QPixmap();
}

}  // namespace qtplatform
