#include <QApplication>

#include "platform/interface/font_dialog.h"
#include "platform/qt/font_dialog_window_qt.h"
#include "platform/qt/modal_qt.h"
#include "platform/qt/native_qt.h"

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    qtplatform::FontDialogWindow::Settings settings;
    settings.effects = HasOption(options_, TFontDialogOption::fdEffects);
    settings.applyButton = ShowsApplyButton();
    settings.sizes = platform::AcceptedFontSizes(options_, minFontSize_, maxFontSize_);
    // Modal over the window in front, or else over the window that owns the dialog.
    QWidget* parent = QApplication::activeWindow();
    if (auto* owner = dynamic_cast<TControl*>(Owner()); owner && !parent) parent = qtplatform::WidgetOf(*owner)->window();
    qtplatform::FontDialogWindow dialog(font_, settings, parent);
    QObject::connect(&dialog, &qtplatform::FontDialogWindow::applyClicked, &dialog, [this, &dialog] {
        font_ = platform::FontOfChoice(font_, dialog.Choice());
        Apply(std::intptr_t(dialog.winId()));
    });
    if (qtplatform::ExecModal(dialog, qtplatform::ModalKind::Font) != QDialog::Accepted) return false;
    font_ = platform::FontOfChoice(font_, dialog.Choice());
    return true;
}
