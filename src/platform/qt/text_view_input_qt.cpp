// The mouse, the wheel and input methods.
#include "platform/qt/text_view_qt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

#include "platform/text/text_files.h"

namespace qtplatform {

void TextView::inputMethodEvent(QInputMethodEvent* event) {
    inputSincePaint_ = std::chrono::steady_clock::now();
    model_.SetPreedit({}, 0);
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        platform::TextOffset from = model_.SelectionStart(), to = model_.SelectionEnd();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            const TextPiece piece = layout_.PieceAt(model_.Caret());
            const PieceLayout& layout = QtLayoutOf(layout_, piece);
            const int caretUnit = layout.UnitAt(model_.Caret() - piece.start);
            const int first = std::max(0, caretUnit + event->replacementStart());
            from = piece.start + layout.ByteAt(first);
            to = piece.start + layout.ByteAt(first + event->replacementLength());
        }
        const QByteArray commit = event->commitString().toUtf8();
        model_.TypeOver(from, to - from, {commit.constData(), std::size_t(commit.size())});
    }
    const QString preedit = event->preeditString();
    int cursor = int(preedit.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes())
        if (attribute.type == QInputMethodEvent::Cursor) cursor = attribute.start;
    model_.SetPreedit(preedit.toStdU16String(), cursor);
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const {
    auto* self = const_cast<TextView*>(this);
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImFont: return font();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: return self->CaretRect().translated(viewport()->pos()).toRect();
    case Qt::ImMaximumTextLength: return QVariant();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImSurroundingText:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
        // The input method sees the piece around the caret, never a whole huge line.
        const TextPiece piece = layout_.PieceAt(model_.Caret());
        auto units = [&](platform::TextOffset offset) {
            offset = std::clamp(offset, piece.start, piece.end);
            return int(QString::fromUtf8(store_.Text(piece.start, offset - piece.start)).size());
        };
        const QString text = QString::fromUtf8(store_.Text(piece.start, piece.end - piece.start));
        const int caret = units(model_.Caret());
        if (query == Qt::ImCursorPosition) return caret;
        if (query == Qt::ImAnchorPosition) return units(model_.Anchor());
        if (query == Qt::ImTextBeforeCursor) return text.left(caret);
        if (query == Qt::ImTextAfterCursor) return text.mid(caret);
        return text;
    }
    case Qt::ImCurrentSelection: {
        const platform::TextOffset start = model_.SelectionStart(), end = model_.SelectionEnd();
        if (end - start > 65536) return QString();
        return QString::fromUtf8(store_.Text(start, end - start));
    }
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragPoint_ = event->position().toPoint();
    model_.Press(dragPoint_.x(), dragPoint_.y(),
                 event->modifiers() & Qt::ShiftModifier ? platform::Selecting::Extend : platform::Selecting::Move);
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    dragPoint_ = event->position().toPoint();
    model_.Drag(dragPoint_.x(), dragPoint_.y());
    if (viewport()->rect().contains(dragPoint_)) autoScrollTimer_.stop();
    else if (!autoScrollTimer_.isActive()) autoScrollTimer_.start(50, this);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        autoScrollTimer_.stop();
        OfferPrimarySelection();
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Middle-click pastes the primary selection where it is clicked, as on X11.
        const QPoint point = event->position().toPoint();
        model_.Press(point.x(), point.y(), platform::Selecting::Move);
        const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
        if (!text.isEmpty()) {
            const QByteArray bytes = text.toUtf8();
            InsertText({bytes.constData(), std::size_t(bytes.size())});
        }
    }
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    model_.SelectWordAt(point.x(), point.y());
    OfferPrimarySelection();
}

void TextView::wheelEvent(QWheelEvent* event) {
    if (!layout_.Wrap() || event->angleDelta().y() == 0 || event->modifiers() != Qt::NoModifier) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // With word wrap a notch moves the text by three rows, counted exactly.
    wheelRemainder_ += event->angleDelta().y();
    const int rows = wheelRemainder_ / 40;
    wheelRemainder_ -= rows * 40;
    if (rows != 0) ScrollRows(-rows);
    event->accept();
}

}  // namespace qtplatform
