#pragma once
// Answers the program's modal dialogs in a test, in the order the test expects
// them, through the library's automation seam: each answer acts on the live
// dialog as a user would. A dialog that nobody expected, or one of another
// kind, is cancelled and recorded as a problem, and so is an answer that
// cannot do what it says.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/automation.h"

using platform::automation::ModalDialog;
using platform::automation::ModalKind;

class DialogScript {
public:
    using Answer = std::function<void(ModalDialog& dialog)>;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Expect(ModalKind kind, Answer answer);

    // What each dialog showed, in order: its kind, caption and text (for message
    // and error boxes; empty otherwise).
    struct Seen {
        ModalKind kind;
        std::string title;
        std::string text;
    };
    const std::vector<Seen>& SeenDialogs() const { return seen_; }

    // Empty when every expected dialog came, nothing else did and every answer
    // could be given.
    std::string Problems() const;

    // Records a problem of the answer that runs now, in the script that is installed.
    static void Report(const std::string& problem);

private:
    void Run(ModalDialog& dialog);
    struct Step {
        ModalKind kind;
        Answer answer;
    };
    std::deque<Step> steps_;
    std::vector<Seen> seen_;
    std::vector<std::string> problems_;
};

// Verifies inside a test function that the script ran as planned.
#define VERIFY_DIALOGS(script) QVERIFY2((script).Problems().empty(), (script).Problems().c_str())

namespace answers {

// Presses the button whose caption is `caption` ("&Yes", "OK").
DialogScript::Answer ClickButton(const std::string& caption);
// Presses a key in the dialog's focused control (vk::Return, vk::Escape).
DialogScript::Answer PressKey(TShortCut key);
// Puts the path into a file dialog's name box and presses its Open or Save button.
DialogScript::Answer ChooseFile(const std::string& path);
// Picks the face in the font dialog's list and presses OK.
DialogScript::Answer ChooseFont(const std::string& face);
// Cancels the dialog as its close box would.
DialogScript::Answer Cancel();

}  // namespace answers
