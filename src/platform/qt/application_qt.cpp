#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/interface/exceptions.h"
#include "platform/interface/forms.h"
#include "platform/interface/menus.h"
#include "platform/qt/form_window_qt.h"
#include "platform/qt/icon_name_x11_qt.h"
#include "platform/qt/key_events_qt.h"
#include "platform/qt/message_box_caption_qt.h"
#include "platform/qt/message_box_icon_qt.h"
#include "platform/qt/modal_qt.h"
#include "platform/qt/control_peer_qt.h"

#include <unistd.h>

#include <string>
#include <string_view>

namespace {

// Accelerators are the main menu's before they are the focused control's: a
// focused editor would otherwise claim Del and Ctrl+X/C/V for itself through
// ShortcutOverride. The filter takes every key that a menu item owns in the
// active form, whichever of its controls has the focus.
class AcceleratorFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        auto* window = qobject_cast<qtplatform::FormWindow*>(widget->window());
        if (!window) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != window) return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        std::uint16_t key = qtplatform::VirtualKeyFromQt(keyEvent->key());
        // The menu bar's mnemonics are shortcuts, tried before any key press is
        // delivered; an Alt key that reaches a control here matched none of them.
        const bool unmatchedMenuCharacter =
            event->type() == QEvent::KeyPress && qtplatform::IsMenuCharacter(*keyEvent);
        if (!key) return unmatchedMenuCharacter;
        TShiftState shift = qtplatform::ShiftStateFromQt(keyEvent->modifiers());
        if (event->type() == QEvent::ShortcutOverride) {
            TMainMenu* menu = window->Form().Menu();
            if (!menu || !menu->FindShortCut(key, shift)) return false;
            // Accepting the override turns the key into a plain key press, which
            // arrives here next and runs the item.
            event->accept();
            return true;
        }
        return window->Form().IsShortCut(key, shift) || unmatchedMenuCharacter;
    }
};

// The program's name, from its executable: the class library names no program
// of its own. Qt takes the X resource name from it (and, capitalised, the X
// class), which the desktop's launcher matches with the program's window.
std::string ExecutableName() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "program";
    const std::string_view file(path, std::size_t(length));
    return std::string(file.substr(file.rfind('/') + 1));
}

// Qt ends a program that finds no window system to open with an abort and a
// page of advice about reinstalling it. A program started without a display
// has not failed to install: it says so in one line and exits with 1, as for
// any other failure to start. What Qt reports while it opens the display is
// kept back until it is known whether the display opened.
class DisplayOpening {
public:
    explicit DisplayOpening(const char* program) {
        program_ = program;
        held_.clear();
        previous_ = qInstallMessageHandler(&DisplayOpening::Hold);
    }
    ~DisplayOpening() {
        qInstallMessageHandler(previous_);
        for (const Held& message : held_) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
            qt_message_output(message.type, context, message.text);
        }
        held_.clear();
    }
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (type != QtFatalMsg) {
            held_.push_back({type, QByteArray(context.category ? context.category : "default"), text});
            return;
        }
        const QByteArray display = qgetenv("DISPLAY");
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        QByteArray line = QByteArray(program_) + ": cannot start: ";
        if (!platform.isEmpty() && !platform.startsWith("xcb"))
            line += "cannot open the window system \"" + platform + "\"";
        else if (display.isEmpty())
            line += "no display to show the window on (DISPLAY is not set)";
        else
            line += "cannot open the display \"" + display + "\"";
        line += '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), stderr);
        std::fflush(nullptr);
        std::_Exit(1);
    }

    static inline const char* program_ = "";
    static inline std::vector<Held> held_;
    static inline QtMessageHandler previous_ = nullptr;
};

QApplication* EnsureQApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    // The program reads no command line: Qt is given the program's name alone.
    static std::string name = ExecutableName();
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    DisplayOpening opening(name.c_str());
    return new QApplication(argc, argv);
}

void InstallFontSubstitutes() {
    // Window definitions name the classic Windows faces, and their controls
    // are as wide as the text they hold in those faces: MS Sans Serif at 8
    // points is a narrow face. DejaVu Sans Condensed matches it, within a few
    // pixels on a line and with the same 13-pixel cell, where DejaVu Sans is a
    // tenth wider and clips the longer entries of a box; the wider faces only
    // stand in where the condensed one is missing.
    const QStringList sans = {"Microsoft Sans Serif", "DejaVu Sans Condensed", "DejaVu Sans", "Liberation Sans",
                              "Sans Serif"};
    for (const char* face : {"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"})
        QFont::insertSubstitutions(face, sans);
}

// The program keeps no settings, yet Qt's own file dialog reads and writes its
// history, last folder and view in Qt's settings file of the user (and reads
// the system's). Qt's settings are pointed below a path that is not a folder,
// where nothing can be read or created, so the dialogs remember nothing beyond
// the run and the program writes nothing into the user's folders.
void KeepNoSettings() {
    const QString nowhere = QStringLiteral("/dev/null/no-settings-are-kept");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

}  // namespace

namespace qtplatform {

namespace {

// The task bar names a window by its icon name (WM_ICON_NAME and
// _NET_WM_ICON_NAME), which is the application's title, while the title bar
// shows the main form's own caption.
void ShowTitleOnTaskBar(TForm* mainForm, const std::string& title) {
    if (mainForm) SetIconName(*WidgetOf(*mainForm), ToQString(title));
}

class ApplicationQt final : public platform::ApplicationPeer {
public:
    explicit ApplicationQt(TApplication& application) : application_(application) {
        EnsureQApplication();
        KeepNoSettings();
        InstallFontSubstitutes();
        qApp->installEventFilter(new AcceleratorFilter(qApp));
        qApp->setQuitOnLastWindowClosed(false);
    }

    void SetTitle(const std::string& title) override {
        qApp->setApplicationDisplayName(QString());
        qApp->setApplicationName(ToQString(title));
        ShowTitleOnTaskBar(application_.MainForm(), title);
    }

    void MainFormCreated(TForm& form) override {
        ShowTitleOnTaskBar(&form, application_.Title());
        SetWindowClass(*WidgetOf(form), ToQString(ExecutableName()));
        auto* window = qobject_cast<FormWindow*>(WidgetOf(form));
        QObject::connect(window, &FormWindow::closed, qApp, &QCoreApplication::quit);
    }

    void Run() override { QApplication::exec(); }

    void Terminate() override { QCoreApplication::quit(); }

    void ReleaseMouse() override {
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    }

    void ShowErrorBox(const std::string& caption, const std::string& text) override {
        // A dialog that has just failed has closed before the window behind it is
        // active again; the box then belongs to the main window, not to the
        // program as a whole, so that the window manager keeps it with that window.
        QWidget* active = QApplication::activeWindow();
        if (!active && application_.MainForm()) active = WidgetOf(*application_.MainForm());
        QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok, active);
        box.setWindowModality(Qt::ApplicationModal);
        DrawIconAtDeviceScale(box);
        // Centred on the screen by its frame, as the save prompt is.
        PrepareMessageBox(box);
        ExecModal(box, ModalKind::Error);
        if (active) active->activateWindow();
    }

private:
    TApplication& application_;
};

}  // namespace

std::unique_ptr<platform::ApplicationPeer> CreateApplicationPeer(TApplication& application) {
    return std::make_unique<ApplicationQt>(application);
}

std::string ProgramFileName() {
    return QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString()
                                        : ExecutableName();
}

void ShowStartupBox(const std::string& caption, const std::string& text) {
    EnsureQApplication();
    QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok);
    DrawIconAtDeviceScale(box);
    PrepareMessageBox(box);
    ExecModal(box, ModalKind::StartupError);
}

}  // namespace qtplatform
