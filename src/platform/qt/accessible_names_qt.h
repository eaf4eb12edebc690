#pragma once
// The names that assistive technology learns for the menus' items and the
// drop-down lists, where Qt's own would name them by what they show.
class QAction;
class QComboBox;
class QString;

namespace qtplatform {

// Marks the action as a check item (TMenuItem::IsCheckItem), which is told as
// such while unchecked: Qt makes the action checkable only while it is
// checked, so that an unchecked item shows no empty check box.
void SetCheckItem(QAction& action, bool checkItem);

// Makes the menus' items tell assistive technology their caption as their name
// ("Cut") and their accelerator as their key binding ("Ctrl+X"), where Qt
// would name them by the whole text the menu shows ("Cut\tCtrl+X"), and tell
// a check item checkable while it is off; and makes a container that hands
// its focus to a control leave the focused state to that control. Call it
// before the first window is shown; safe to call more than once.
void InstallAccessibleNames();

// Names the drop-down list by its purpose ("Drive") and tells its current
// entry as its value. Qt on Linux names a combo box by its current entry and
// ignores the name it is given, so that a screen reader says "C:" with
// nothing to tell what the box is for.
void NameDropDownList(QComboBox& box, const QString& purpose);

}  // namespace qtplatform
