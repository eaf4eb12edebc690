// The keyboard: Qt's key events as the editor model's keys, and which keys the
// view claims before shortcuts do.
#include "platform/qt/text_view_qt.h"

#include <QKeyEvent>

#include "platform/qt/key_events_qt.h"

namespace qtplatform {

namespace {

// Keys that type text, as an editor takes them: printable characters and the
// formatting characters (joiners, direction marks), not Ctrl combinations.
bool IsTypedText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty()) return false;
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    if (first.isPrint() || first.category() == QChar::Other_PrivateUse) return true;
    return first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
}

}  // namespace

bool TextView::HandleKey(QKeyEvent* event) {
    if (model_.Key(EditorKeyFromQt(event->key(), event->modifiers()), Tabs())) return true;
    if (!IsTypedText(event)) return false;
    const QByteArray typed = event->text().toUtf8();
    model_.Type({typed.constData(), std::size_t(typed.size())});
    return true;
}

bool TextView::IsEditingKey(QKeyEvent* event) const {
    if (platform::ClaimsKeyBeforeShortcuts(platform::CommandOfKey(EditorKeyFromQt(event->key(), event->modifiers()), Tabs())))
        return true;
    // Text typed with Alt is left to the menu bar's mnemonics and to shortcuts.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    return modifiers == Qt::NoModifier && IsTypedText(event);
}

bool TextView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsEditingKey(key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TextView::keyPressEvent(QKeyEvent* event) {
    inputSincePaint_ = std::chrono::steady_clock::now();
    if (HandleKey(event)) event->accept();
    else event->ignore();
}

bool TextView::focusNextPrevChild(bool next) {
    if (!tabChangesFocus_) return false;
    return QAbstractScrollArea::focusNextPrevChild(next);
}

}  // namespace qtplatform
