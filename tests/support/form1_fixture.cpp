#include "support/form1_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/automation/form_driver.h"
#include "support/dialog_script.h"
#include "support/form1_probe.h"

namespace automation = platform::automation;

bool Form1Fixture::StartForm1() {
    dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) return false;
    QDir::setCurrent(dir->path());
    form = TForm1Probe::CreateForm();
    beeps = 0;
    automation::SetAlertHook([this] { ++beeps; });
    return true;
}

void Form1Fixture::StopForm1() {
    automation::SetAlertHook({});
    form.reset();
    QDir::setCurrent(QDir::tempPath());
    dir.reset();
}

std::string Form1Fixture::Path(const QString& name) const {
    return QFile::encodeName(dir->filePath(name)).toStdString();
}

std::string Form1Fixture::Status() const { return automation::ShownText(*form->StatusBar1); }

void Form1Fixture::Type(const std::string& text) { automation::TypeText(*form->RichEdit1, text); }

void Form1Fixture::Press(TShortCut key) { automation::PressKey(*form->RichEdit1, key); }

void Form1Fixture::OpenThroughDialog(const std::string& path) {
    DialogScript script;
    script.Expect(ModalKind::Open, answers::ChooseFile(path));
    form->Open1->Click();
    VERIFY_DIALOGS(script);
}
