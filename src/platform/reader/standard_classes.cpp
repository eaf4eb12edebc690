#include "platform/interface/comctrls.h"
#include "platform/interface/dialogs.h"
#include "platform/interface/extctrls.h"
#include "platform/interface/font_dialog.h"
#include "platform/interface/filectrl.h"
#include "platform/reader/form_reader.h"
#include "platform/interface/menus.h"
#include "platform/interface/stdctrls.h"

namespace platform {

const ComponentRegistry& StandardClasses() {
    static const ComponentRegistry registry = [] {
        ComponentRegistry classes;
        classes.Register<TMainMenu>("TMainMenu");
        classes.Register<TMenuItem>("TMenuItem");
        classes.Register<TRichEdit>("TRichEdit");
        classes.Register<TStatusBar>("TStatusBar");
        classes.Register<TPanel>("TPanel");
        classes.Register<TLabel>("TLabel");
        classes.Register<TDriveComboBox>("TDriveComboBox");
        classes.Register<TDirectoryListBox>("TDirectoryListBox");
        classes.Register<TFileListBox>("TFileListBox");
        classes.Register<TFilterComboBox>("TFilterComboBox");
        classes.Register<TOpenDialog>("TOpenDialog");
        classes.Register<TSaveDialog>("TSaveDialog");
        classes.Register<TFontDialog>("TFontDialog");
        return classes;
    }();
    return registry;
}

}  // namespace platform
