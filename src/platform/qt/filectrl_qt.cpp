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
#include "platform/qt/control_peer_qt.h"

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

namespace qtplatform {

namespace {

// A list of the control's rows. The widget may already be gone with its
// window; when it is not, it must stop reading rows that are about to be freed.
class RowListQt final : public WidgetPeer<platform::RowListPeer> {
public:
    RowListQt(FileControlView* view, RowsModel* model) : WidgetPeer(view), view_(view), model_(model) {
        view->setModel(model);
    }
    ~RowListQt() override {
        if (Widget()) view_->Detach();
    }

    int ItemIndex() const override { return view_->SelectedRow(); }
    void SetItemIndex(int index) override { view_->SelectRow(index); }
    void ShowRows(int selected) override {
        model_->RowsReplaced();
        // New rows show from the top, the root first, whatever the old ones were
        // scrolled to; a selected row is then scrolled into view if it lies lower.
        view_->scrollToTop();
        if (selected >= 0) view_->SelectRow(selected);
    }
    void SetRowHeight(int height) override { view_->SetRowHeight(height); }

private:
    FileControlView* view_;
    RowsModel* model_;
};

// A drop-down list of the control's entries; activated is the user's choice,
// by mouse or keyboard; the box's own changes of its current entry do not raise it.
class ChoiceBoxQt final : public WidgetPeer<platform::ChoiceBoxPeer> {
public:
    using Entries = std::function<void(QComboBox&)>;
    ChoiceBoxQt(QComboBox* box, Entries entries, std::function<void(int)> choose)
        : WidgetPeer(box), box_(box), entries_(std::move(entries)) {
        QObject::connect(box, &QComboBox::activated, box,
                         [choose = std::move(choose)](int index) { DispatchAction([&choose, index] { choose(index); }); });
    }
    ~ChoiceBoxQt() override {
        if (Widget()) QObject::disconnect(box_, nullptr, nullptr, nullptr);
    }

    void ShowEntries(int chosen) override {
        box_->clear();
        entries_(*box_);
        ShowChosen(chosen);
    }
    void ShowChosen(int chosen) override { box_->setCurrentIndex(chosen); }

private:
    QComboBox* box_;
    Entries entries_;
};

}  // namespace

std::unique_ptr<platform::RowListPeer> CreateFileListPeer(TFileListBox& list) {
    auto* view = new FileControlView();
    auto* model = new RowsModel(
        view, [&list] { return int(list.Items().size()); },
        [&list](int row, int role) -> QVariant {
            if (role == Qt::DisplayRole) return PathToQString(list.Items()[std::size_t(row)]);
            return {};
        });
    auto peer = std::make_unique<RowListQt>(view, model);
    view->setAccessibleName(QStringLiteral("File list"));
    // Enter opens nothing here: only the mouse's double-click is an event.
    view->onDoubleClick = [&list] { platform::RaiseEvent(list.OnDblClick, &list); };
    return peer;
}

std::unique_ptr<platform::RowListPeer> CreateDirectoryListPeer(TDirectoryListBox& list) {
    auto* view = new FileControlView();
    auto* model = new RowsModel(
        view, [&list] { return int(list.Rows().size()); },
        [&list](int row, int role) -> QVariant {
            const platform::DirectoryRow& entry = list.Rows()[std::size_t(row)];
            switch (role) {
            case Qt::DisplayRole: return PathToQString(entry.Text);
            case Qt::DecorationRole: return FolderPicture(entry.Kind);
            case RowsModel::IndentRole: return entry.Indent;
            default: return {};
            }
        });
    auto peer = std::make_unique<RowListQt>(view, model);
    view->setIconSize(QSize(16, 15));
    view->setAccessibleName(QStringLiteral("Directory list"));
    view->onDoubleClick = [&list] { DispatchAction([&list] { list.OpenCurrent(); }); };
    view->onEnter = [&list] { DispatchAction([&list] { list.OpenCurrent(); }); };
    return peer;
}

std::unique_ptr<platform::ChoiceBoxPeer> CreateDriveBoxPeer(TDriveComboBox& box) {
    return std::make_unique<ChoiceBoxQt>(
        NewDropDownList(QSize(16, 11), QStringLiteral("Drive")),
        [&box](QComboBox& widget) {
            for (const platform::DriveEntry& drive : box.Drives())
                widget.addItem(DrivePicture(drive.Type), PathToQString(drive.Text));
        },
        [&box](int index) { box.SetItemIndex(index); });
}

std::unique_ptr<platform::ChoiceBoxPeer> CreateFilterBoxPeer(TFilterComboBox& box) {
    return std::make_unique<ChoiceBoxQt>(
        NewDropDownList(QSize(), QStringLiteral("File type")),
        [&box](QComboBox& widget) {
            for (const platform::FilterEntry& entry : box.Entries()) widget.addItem(ToQString(entry.Description));
        },
        [&box](int index) { box.SetItemIndex(index); });
}

}  // namespace qtplatform
