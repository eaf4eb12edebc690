#pragma once
// The list widgets behind the directory list and the file list: a list view
// over the control's own rows, which it reads only for the rows it paints, so
// that a directory of a hundred thousand files shows as fast as it is read.
#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

namespace qtplatform {

// Rows that live in the control; the model asks for them by number.
class RowsModel : public QAbstractListModel {
public:
    using Count = std::function<int()>;
    using Data = std::function<QVariant(int row, int role)>;
    // A row's indentation, in steps, under this role.
    static constexpr int IndentRole = Qt::UserRole + 1;

    RowsModel(QObject* parent, Count count, Data data);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The control's rows were replaced: every view starts afresh.
    void RowsReplaced();

private:
    Count count_;
    Data data_;
};

// Rows of one fixed height, each moved right by its indentation.
class RowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kIndentStep = 8;

    explicit RowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
    void SetRowHeight(int height) { rowHeight_ = height; }
    int RowHeight() const { return rowHeight_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowHeight_ = 16;
};

// A single-selection list whose double-clicks and Enter key go to the control.
class FileControlView : public QListView {
public:
    explicit FileControlView(QWidget* parent = nullptr);

    void SetRowHeight(int height);
    // The highlighted row, or -1.
    int SelectedRow() const;
    // Highlights the row (none for -1) and scrolls it into view.
    void SelectRow(int row);

    // A left-button double-click anywhere in the list, after the view has
    // handled its first click.
    std::function<void()> onDoubleClick;
    // Enter or Return; when unset, the view treats the key as usual.
    std::function<void()> onEnter;

    // Cuts the view off from its control: no more rows, no more calls.
    void Detach();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The list with the keyboard focus frames its current row, or its first
    // when no row is current, as the system's lists do, however the focus
    // came and whether or not the row is highlighted.
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    RowDelegate* delegate_;
    // Qt tells assistive technology that the view's current row has the
    // keyboard focus, whether or not the view has it; so the view has a
    // current row only while it has the focus, and keeps it here meanwhile.
    QPersistentModelIndex currentWhileAway_;
};

}  // namespace qtplatform
