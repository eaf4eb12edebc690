// The file-system controls on Qt widgets. The controls own their rows; the
// widgets show them and hand the user's actions back. Every action that may
// fail runs through the application's dispatch, so that a refused change ends
// in the error box.
#include <QComboBox>

#include "platform/interface/filectrl.h"
#include "platform/interface/forms.h"
#include "platform/qt/accessible_names_qt.h"
#include "platform/qt/filectrl_pictures_qt.h"
#include "platform/qt/filectrl_views_qt.h"
#include "platform/qt/native_qt.h"

using qtplatform::FileControlView;
using qtplatform::RowsModel;

namespace {

void DispatchAction(const std::function<void()>& action) { Application->Dispatch(action); }

QComboBox* NewDropDownList(const QSize& iconSize, const QString& purpose) {
    auto* box = new QComboBox();
    qtplatform::NameDropDownList(*box, purpose);
    box->setEditable(false);
    box->setIconSize(iconSize);
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

}  // namespace

// ---- File list ----------------------------------------------------------------

struct TFileListBox::Impl {
    FileControlView* view = nullptr;
    RowsModel* model = nullptr;
};

TFileListBox::TFileListBox(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    directory_ = platform::CurrentDirectory();
    auto* view = new FileControlView();
    impl_->view = view;
    impl_->model = new RowsModel(
        view, [this] { return int(items_.size()); },
        [this](int row, int role) -> QVariant {
            if (role == Qt::DisplayRole) return qtplatform::PathToQString(items_[std::size_t(row)]);
            return {};
        });
    view->setModel(impl_->model);
    view->setAccessibleName(QStringLiteral("File list"));
    // Enter opens nothing here: only the mouse's double-click is an event.
    view->onDoubleClick = [this] { platform::RaiseEvent(OnDblClick, this); };
    ApplyItemHeight();
    SetTabStopDefault(true);
    AttachNative(qtplatform::FromQt(view));
}

// The widget may already be gone with its window; when it is not, it must stop
// reading rows that are about to be freed.
TFileListBox::~TFileListBox() {
    if (Native()) impl_->view->Detach();
}

int TFileListBox::ItemIndex() const { return impl_->view->SelectedRow(); }

void TFileListBox::SetItemIndex(int index) { impl_->view->SelectRow(index); }

void TFileListBox::ShowItems() {
    impl_->model->RowsReplaced();
    impl_->view->scrollToTop();
}

void TFileListBox::ApplyItemHeight() { impl_->view->SetRowHeight(itemHeight_); }

// ---- Directory list -------------------------------------------------------------

struct TDirectoryListBox::Impl {
    FileControlView* view = nullptr;
    RowsModel* model = nullptr;
};

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner)
    : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    directory_ = platform::CurrentDirectory();
    auto* view = new FileControlView();
    impl_->view = view;
    impl_->model = new RowsModel(
        view, [this] { return int(rows_.size()); },
        [this](int row, int role) -> QVariant {
            const platform::DirectoryRow& entry = rows_[std::size_t(row)];
            switch (role) {
            case Qt::DisplayRole: return qtplatform::PathToQString(entry.Text);
            case Qt::DecorationRole: return qtplatform::FolderPicture(entry.Kind);
            case RowsModel::IndentRole: return entry.Indent;
            default: return {};
            }
        });
    view->setModel(impl_->model);
    view->setIconSize(QSize(16, 15));
    view->setAccessibleName(QStringLiteral("Directory list"));
    view->onDoubleClick = [this] { DispatchAction([this] { OpenCurrent(); }); };
    view->onEnter = [this] { DispatchAction([this] { OpenCurrent(); }); };
    ApplyItemHeight();
    SetTabStopDefault(true);
    AttachNative(qtplatform::FromQt(view));
}

TDirectoryListBox::~TDirectoryListBox() {
    if (Native()) impl_->view->Detach();
}

int TDirectoryListBox::ItemIndex() const { return impl_->view->SelectedRow(); }

void TDirectoryListBox::SetItemIndex(int index) { impl_->view->SelectRow(index); }

void TDirectoryListBox::ShowRows() {
    impl_->model->RowsReplaced();
    impl_->view->SelectRow(int(platform::CurrentRowIndex(rows_)));
}

void TDirectoryListBox::ApplyItemHeight() { impl_->view->SetRowHeight(itemHeight_); }

// ---- Drive box ----------------------------------------------------------------------

struct TDriveComboBox::Impl {
    QComboBox* box = nullptr;
};

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->box = NewDropDownList(QSize(16, 11), QStringLiteral("Drive"));
    // activated is the user's choice, by mouse or keyboard; the box's own
    // changes of its current entry do not raise it.
    QObject::connect(impl_->box, &QComboBox::activated, impl_->box,
                     [this](int index) { DispatchAction([this, index] { SetItemIndex(index); }); });
    SetTabStopDefault(true);
    AttachNative(qtplatform::FromQt(impl_->box));
}

TDriveComboBox::~TDriveComboBox() {
    if (Native()) QObject::disconnect(impl_->box, nullptr, nullptr, nullptr);
}

void TDriveComboBox::ShowDrives() {
    impl_->box->clear();
    for (const platform::DriveEntry& drive : drives_)
        impl_->box->addItem(qtplatform::DrivePicture(drive.Type), qtplatform::PathToQString(drive.Text));
    ShowChosen();
}

void TDriveComboBox::ShowChosen() { impl_->box->setCurrentIndex(ItemIndex()); }

// ---- File-type box ----------------------------------------------------------------

struct TFilterComboBox::Impl {
    QComboBox* box = nullptr;
};

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TWinControl(AOwner), impl_(std::make_unique<Impl>()) {
    impl_->box = NewDropDownList(QSize(), QStringLiteral("File type"));
    QObject::connect(impl_->box, &QComboBox::activated, impl_->box,
                     [this](int index) { DispatchAction([this, index] { SetItemIndex(index); }); });
    SetTabStopDefault(true);
    AttachNative(qtplatform::FromQt(impl_->box));
}

TFilterComboBox::~TFilterComboBox() {
    if (Native()) QObject::disconnect(impl_->box, nullptr, nullptr, nullptr);
}

void TFilterComboBox::ShowEntries() {
    impl_->box->clear();
    for (const platform::FilterEntry& entry : entries_) impl_->box->addItem(qtplatform::ToQString(entry.Description));
    ShowChosen();
}

void TFilterComboBox::ShowChosen() { impl_->box->setCurrentIndex(itemIndex_); }
