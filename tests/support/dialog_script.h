#pragma once
// Answers the platform's modal dialogs in a test, in the order the test expects
// them, acting on the live dialog as a user would. A dialog that nobody expected,
// or one of another kind, is refused and recorded as a failure.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "platform/qt/modal.h"

class DialogScript {
public:
    using Answer = std::function<void(QDialog& dialog)>;

    DialogScript();
    ~DialogScript();

    void Expect(qtplatform::ModalKind kind, Answer answer);

    // What each dialog showed, in order: its kind, window title and text (for
    // message boxes; empty otherwise).
    struct Seen {
        qtplatform::ModalKind kind;
        QString title;
        QString text;
    };
    const std::vector<Seen>& SeenDialogs() const { return seen_; }

    // Empty when every expected dialog came and nothing else did.
    QString Problems() const;

private:
    int Run(QDialog& dialog, qtplatform::ModalKind kind);
    struct Step {
        qtplatform::ModalKind kind;
        Answer answer;
    };
    std::deque<Step> steps_;
    std::vector<Seen> seen_;
    QStringList problems_;
};

// Verifies inside a test function that the script ran as planned.
#define VERIFY_DIALOGS(script) QVERIFY2((script).Problems().isEmpty(), qPrintable((script).Problems()))

namespace answers {

// Clicks the button whose text is exactly `text` ("&Yes", "OK").
DialogScript::Answer ClickButton(const QString& text);
// Presses a key in the dialog's focused widget (Return, Escape).
DialogScript::Answer PressKey(Qt::Key key);
// Types the path into a file dialog's name box and presses Enter.
DialogScript::Answer ChooseFile(const QString& path);
// Cancels the dialog as Esc would.
DialogScript::Answer Cancel();

}  // namespace answers
