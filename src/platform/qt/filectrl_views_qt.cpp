#include "platform/qt/filectrl_views_qt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qtplatform {

RowsModel::RowsModel(QObject* parent, Count count, Data data)
    : QAbstractListModel(parent), count_(std::move(count)), data_(std::move(data)) {}

int RowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_(); }

QVariant RowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_()) return {};
    return data_(index.row(), role);
}

void RowsModel::RowsReplaced() {
    beginResetModel();
    endResetModel();
}

void RowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem indented = option;
    // The view draws the focus frame itself (FileControlView::paintEvent).
    indented.state &= ~QStyle::State_HasFocus;
    indented.rect.setLeft(option.rect.left() + index.data(RowsModel::IndentRole).toInt() * kIndentStep);
    QStyledItemDelegate::paint(painter, indented, index);
}

QSize RowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), rowHeight_};
}

FileControlView::FileControlView(QWidget* parent) : QListView(parent), delegate_(new RowDelegate(this)) {
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

void FileControlView::SetRowHeight(int height) {
    delegate_->SetRowHeight(height);
    // Uniform rows are measured once; a new height needs a new measure.
    doItemsLayout();
}

int FileControlView::SelectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void FileControlView::SelectRow(int row) {
    if (row < 0 || row >= model()->rowCount()) {
        selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = model()->index(row, 0);
    if (hasFocus()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else {
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        currentWhileAway_ = index;
    }
    scrollTo(index);
}

void FileControlView::focusInEvent(QFocusEvent* event) {
    // Before Qt's own handling, which would make the first row current.
    if (currentWhileAway_.isValid() && selectionModel())
        selectionModel()->setCurrentIndex(currentWhileAway_, QItemSelectionModel::NoUpdate);
    currentWhileAway_ = QPersistentModelIndex();
    QListView::focusInEvent(event);
    // The focus frame (paintEvent) comes and goes with the focus.
    viewport()->update();
}

void FileControlView::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    if (!selectionModel()) return;
    currentWhileAway_ = selectionModel()->currentIndex();
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void FileControlView::Detach() {
    onDoubleClick = nullptr;
    onEnter = nullptr;
    setModel(nullptr);
}

void FileControlView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
}

void FileControlView::keyPressEvent(QKeyEvent* event) {
    if (onEnter && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        onEnter();
        return;
    }
    QListView::keyPressEvent(event);
}

void FileControlView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!hasFocus()) return;
    const QModelIndex current = currentIndex();
    QRect row = current.isValid() ? visualRect(current) : QRect(0, 0, viewport()->width(), delegate_->RowHeight());
    row.setLeft(0);
    row.setRight(viewport()->width() - 1);
    // A dotted frame in the colour of the row's text, so that it shows on a
    // highlighted row too, where a frame in the highlight's colour vanishes.
    const bool highlighted = current.isValid() && selectionModel()->isSelected(current);
    QPainter painter(viewport());
    QPen pen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
    pen.setStyle(Qt::DotLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.drawRect(row.adjusted(0, 0, -1, -1));
}

}  // namespace qtplatform
