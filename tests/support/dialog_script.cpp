#include "support/dialog_script.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

DialogScript::DialogScript() {
    qtplatform::SetModalHook([this](QDialog& dialog, qtplatform::ModalKind kind) { return Run(dialog, kind); });
}

DialogScript::~DialogScript() { qtplatform::SetModalHook({}); }

void DialogScript::Expect(qtplatform::ModalKind kind, Answer answer) { steps_.push_back({kind, std::move(answer)}); }

int DialogScript::Run(QDialog& dialog, qtplatform::ModalKind kind) {
    Seen seen{kind, dialog.windowTitle(), {}};
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) seen.text = box->text();
    seen_.push_back(seen);
    if (steps_.empty()) {
        problems_ << QString("unexpected %1 dialog \"%2\" %3")
                         .arg(qtplatform::ModalKindName(kind), seen.title, seen.text);
        return QDialog::Rejected;
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    if (step.kind != kind) {
        problems_ << QString("expected a %1 dialog, got a %2 dialog \"%3\"")
                         .arg(qtplatform::ModalKindName(step.kind), qtplatform::ModalKindName(kind), seen.title);
        return QDialog::Rejected;
    }
    // The answer runs once the dialog's own event loop is up, as a user's would.
    // An answer that leaves its dialog open would hang the test: that is refused.
    QTimer::singleShot(0, &dialog, [this, &dialog, kind, answer = std::move(step.answer)] {
        answer(dialog);
        if (dialog.isVisible()) {
            problems_ << QString("the answer left the %1 dialog open").arg(qtplatform::ModalKindName(kind));
            dialog.reject();
        }
    });
    return dialog.exec();
}

QString DialogScript::Problems() const {
    QStringList all = problems_;
    for (const Step& step : steps_)
        all << QString("expected a %1 dialog that never came").arg(qtplatform::ModalKindName(step.kind));
    return all.join("; ");
}

namespace answers {

DialogScript::Answer ClickButton(const QString& text) {
    return [text](QDialog& dialog) {
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            // Whether the style shows a mnemonic in "&OK" is the platform's choice.
            if (QString(button->text()).remove('&') == QString(text).remove('&') && button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("no button " + text));
        dialog.reject();
    };
}

DialogScript::Answer PressKey(Qt::Key key) {
    return [key](QDialog& dialog) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != &dialog) target = &dialog;
        QTest::keyClick(target, key);
    };
}

DialogScript::Answer ChooseFile(const QString& path) {
    return [path](QDialog& dialog) {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        if (!name) {
            QFAIL("the file dialog has no name box");
            dialog.reject();
            return;
        }
        // The whole name at once, as pasted: typed key by key, each "/" would
        // take the dialog into that folder on the way.
        name->setFocus();
        name->setText(path);
        auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        QFAIL("the file dialog has no Open or Save button");
        dialog.reject();
    };
}

DialogScript::Answer Cancel() {
    return [](QDialog& dialog) { dialog.reject(); };
}

}  // namespace answers
