#include <QApplication>

#include "platform/interface/font_dialog.h"
#include "platform/qt/font_dialog_window_qt.h"
#include "platform/qt/modal_qt.h"
#include "platform/qt/control_peer_qt.h"

namespace qtplatform {

namespace {

class FontDialogQt final : public platform::FontDialogPeer {
public:
    std::optional<platform::FontChoice> Run(const TFontDialog& owner, bool applyButton,
                                            const platform::FontApply& apply) override {
        FontDialogWindow::Settings settings;
        settings.effects = HasOption(owner.Options(), TFontDialogOption::fdEffects);
        settings.applyButton = applyButton;
        settings.sizes = platform::AcceptedFontSizes(owner.Options(), owner.MinFontSize(), owner.MaxFontSize());
        // Modal over the window in front, or else over the window that owns the dialog.
        QWidget* parent = QApplication::activeWindow();
        if (auto* control = dynamic_cast<TControl*>(owner.Owner()); control && !parent)
            parent = WidgetOf(*control)->window();
        FontDialogWindow dialog(owner.Font(), settings, parent);
        QObject::connect(&dialog, &FontDialogWindow::applyClicked, &dialog,
                         [&apply, &dialog] { apply(dialog.Choice(), std::intptr_t(dialog.winId())); });
        if (ExecModal(dialog, ModalKind::Font) != QDialog::Accepted) return std::nullopt;
        return dialog.Choice();
    }
};

}  // namespace

std::unique_ptr<platform::FontDialogPeer> CreateFontDialogPeer(TFontDialog&) { return std::make_unique<FontDialogQt>(); }

}  // namespace qtplatform
