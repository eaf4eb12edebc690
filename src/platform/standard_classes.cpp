/*
 * Builds the registry that ties component class names to their C++ types. The first call of
 * StandardClasses fills it inside a lambda, so that the finished registry can be const; later
 * calls return the same object. As a function's static it is initialized only once, even when
 * threads make the first call together.
 */
#include "platform/comctrls.h"
#include "platform/dialogs.h"
#include "platform/extctrls.h"
#include "platform/font_dialog.h"
#include "platform/filectrl.h"
#include "platform/form_reader.h"
#include "platform/menus.h"
#include "platform/stdctrls.h"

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
