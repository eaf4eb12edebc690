#include "platform/qt/text_view_accessible_qt.h"

#include <QAccessibleWidget>

#include "platform/qt/text_view_qt.h"

namespace qtplatform {
namespace {

// Assistive technology counts in UTF-16 units, the view in UTF-8 bytes. Each
// query converts the text it needs; screen readers ask rarely enough for that.
class TextViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextViewAccessible(TextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.multiLine = true;
        state.selectableText = true;
        return state;
    }

    // The text interface.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !View()->HasSelection()) return;
        *start = Units(std::min(View()->Anchor(), View()->Caret()));
        *end = Units(std::max(View()->Anchor(), View()->Caret()));
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { View()->SetSelection(View()->Caret(), View()->Caret()); }
    void setSelection(int, int start, int end) override { View()->SetSelection(Bytes(start), Bytes(end)); }
    int cursorPosition() const override { return Units(View()->Caret()); }
    void setCursorPosition(int position) override {
        const platform::TextOffset offset = Bytes(position);
        View()->SetSelection(offset, offset);
    }
    QString text(int start, int end) const override { return Whole().mid(start, end - start); }
    int characterCount() const override { return int(Whole().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint& point) const override {
        return Units(View()->OffsetAt(View()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int start, int) override {
        setCursorPosition(start);
        View()->EnsureCaretVisible();
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }

private:
    TextView* View() const { return static_cast<TextView*>(widget()); }
    QString Whole() const {
        const std::string text = View()->Text();
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }
    int Units(platform::TextOffset bytes) const {
        const std::string text = View()->Text();
        return int(QString::fromUtf8(text.data(), qsizetype(std::min(bytes, text.size()))).size());
    }
    platform::TextOffset Bytes(int units) const {
        return platform::TextOffset(Whole().left(std::max(units, 0)).toUtf8().size());
    }
};

QAccessibleInterface* TextViewFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(TextView::staticMetaObject.className()) && object && object->isWidgetType())
        return new TextViewAccessible(static_cast<TextView*>(object));
    return nullptr;
}

}  // namespace

void InstallTextViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(TextViewFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace qtplatform
