#pragma once
// The real main window in a fresh folder of its own, as the tests of the
// program's commands use it: the folder is the working one while the form
// lives, so that dialogs and the file selector start there, and the alert
// sound is counted instead of made. A test class derives from it (after
// QObject), calls StartForm1() in init() and StopForm1() in cleanup().
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "app/form1.h"
#include "platform/interface/shortcuts.h"

class Form1Fixture {
protected:
    // A fresh folder made the working one, then Form1 built from its real
    // definition; false when the folder cannot be made.
    [[nodiscard]] bool StartForm1();
    // The form goes, then the folder; the working folder is the system's
    // temporary one again.
    void StopForm1();

    // A name in the test's folder, as the program's file functions take it.
    std::string Path(const QString& name) const;
    // The status line as shown.
    std::string Status() const;
    void Type(const std::string& text);
    void Press(TShortCut key);
    // File > Open through the open dialog, its file name typed in.
    void OpenThroughDialog(const std::string& path);

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> form;
    int beeps = 0;
};
