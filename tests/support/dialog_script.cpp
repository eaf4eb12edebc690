/*
 * Feeds prepared answers to modal dialogs as they open. The constructor installs a hook that
 * passes each dialog to Run, which takes the next step from the front of the queue, compares kinds
 * and calls the answer. Answers hold no reference to the script, so they record trouble through
 * the static Report, which finds the script by a shared pointer. Hook and pointer serve one script
 * at a time, so two must not overlap.
 */
#include "support/dialog_script.h"

namespace {
DialogScript*& Installed() {
    static DialogScript* script = nullptr;
    return script;
}
std::string Name(ModalKind kind) { return platform::automation::ModalKindName(kind); }
std::string WithArticle(ModalKind kind) {
    const std::string name = Name(kind);
    return (name[0] == 'e' || name[0] == 'o' ? "an " : "a ") + name;
}
}  // namespace

DialogScript::DialogScript() {
    Installed() = this;
    platform::automation::SetModalHook([this](ModalDialog& dialog) { Run(dialog); });
}

DialogScript::~DialogScript() {
    platform::automation::SetModalHook({});
    Installed() = nullptr;
}

void DialogScript::Expect(ModalKind kind, Answer answer) { steps_.push_back({kind, std::move(answer)}); }

void DialogScript::Report(const std::string& problem) {
    if (Installed()) Installed()->problems_.push_back(problem);
}

void DialogScript::Run(ModalDialog& dialog) {
    const ModalKind kind = dialog.Kind();
    Seen seen{kind, dialog.Caption(), dialog.Text()};
    // Recorded before any check, so SeenDialogs also lists the dialogs that were unexpected or of
    // the wrong kind.
    seen_.push_back(seen);
    if (steps_.empty()) {
        problems_.push_back("unexpected " + Name(kind) + " dialog \"" + seen.title + "\" " + seen.text);
        dialog.Cancel();
        return;
    }
    // The step leaves the queue before its answer runs, so if the answer opens another dialog, the
    // nested Run finds the following step.
    Step step = std::move(steps_.front());
    steps_.pop_front();
    // A dialog of the wrong kind still uses up its step; the next dialog is compared with the step
    // after it.
    if (step.kind != kind) {
        problems_.push_back("expected " + WithArticle(step.kind) + " dialog, got " + WithArticle(kind) + " dialog \"" +
                            seen.title + "\"");
        dialog.Cancel();
        return;
    }
    step.answer(dialog);
    // The seam cancels a dialog left open, so that the test does not hang; an
    // answer that meant to close it and did not is still a fault.
    if (dialog.IsOpen()) problems_.push_back("the answer left the " + Name(kind) + " dialog open");
}

std::string DialogScript::Problems() const {
    // Works on a copy, so the steps still waiting are reported without being recorded, and
    // repeated calls give the same text.
    std::vector<std::string> all = problems_;
    for (const Step& step : steps_) all.push_back("expected " + WithArticle(step.kind) + " dialog that never came");
    std::string joined;
    for (const std::string& problem : all) joined += (joined.empty() ? "" : "; ") + problem;
    return joined;
}

namespace answers {

DialogScript::Answer ClickButton(const std::string& caption) {
    // Captures the caption by value, because the answer runs long after this call has returned.
    return [caption](ModalDialog& dialog) {
        if (!dialog.PressButton(caption)) {
            DialogScript::Report("no button " + caption);
            dialog.Cancel();
        }
    };
}

DialogScript::Answer PressKey(TShortCut key) {
    return [key](ModalDialog& dialog) { dialog.PressKey(key); };
}

DialogScript::Answer ChooseFile(const std::string& path) {
    return [path](ModalDialog& dialog) {
        // The whole name at once, as pasted: typed key by key, each "/" would
        // take the dialog into that folder on the way.
        if (!dialog.SetFieldText("fileName", path)) {
            DialogScript::Report("the file dialog has no name box");
            dialog.Cancel();
            return;
        }
        // Asking the dialog for its default button lets one answer serve both opening and saving.
        const std::string accept = dialog.DefaultButton();
        if (accept.empty() || !dialog.PressButton(accept)) {
            DialogScript::Report("the file dialog has no Open or Save button");
            dialog.Cancel();
        }
    };
}

DialogScript::Answer ChooseFont(const std::string& face) {
    return [face](ModalDialog& dialog) {
        if (!dialog.PickEntry("face", face)) {
            DialogScript::Report("the font dialog offers no face " + face);
            dialog.Cancel();
            return;
        }
        // Builds the button answer and runs it at once on this dialog, so a missing OK is reported
        // there.
        ClickButton("OK")(dialog);
    };
}

DialogScript::Answer Cancel() {
    return [](ModalDialog& dialog) { dialog.Cancel(); };
}

}  // namespace answers
