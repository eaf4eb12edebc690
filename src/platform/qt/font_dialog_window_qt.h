#pragma once
// The window of the font dialog.
#include <QDialog>
#include <QStringList>

#include "platform/interface/font_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qtplatform {

// A text box over a list that work as one field, as in the classic font
// dialog: typing moves the list to the first matching entry, choosing an entry
// puts it into the box, and the arrow and page keys in the box move through
// the list. The list takes no focus of its own, so Tab goes from field to field.
class ListField : public QWidget {
    Q_OBJECT
public:
    enum class Match { Prefix, Exact };
    ListField(const QStringList& entries, Match match, QWidget* parent);

    QLineEdit* Edit() const { return edit_; }
    QListWidget* List() const { return list_; }
    QString Text() const;
    void SetText(const QString& text);
    // The row of the entry that the list shows as chosen, or -1.
    int CurrentRow() const;

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowText();

    Match match_;
    QLineEdit* edit_;
    QListWidget* list_;
    bool following_ = false;
};

class FontDialogWindow : public QDialog {
    Q_OBJECT
public:
    struct Settings {
        bool effects = true;
        bool applyButton = false;
        platform::FontSizeRange sizes{1, 1638};
    };
    FontDialogWindow(const TFont& font, const Settings& settings, QWidget* parent);

    // The fields as they stand. OK and Apply are enabled only while the face,
    // the style and the size are acceptable.
    platform::FontChoice Choice() const;
    bool IsAcceptable() const;

signals:
    void applyClicked();

private:
    void BuildColorList();
    void ShowChoice(const platform::FontChoice& choice);
    void Update();

    TFont opened_;
    // The colour list's entry for the opened font's system colour, or -1.
    int systemColorIndex_ = -1;
    platform::FontSizeRange sizes_;
    ListField* face_;
    ListField* style_;
    ListField* size_;
    QCheckBox* strikeOut_;
    QCheckBox* underline_;
    QComboBox* color_;
    QLabel* sample_;
    QPushButton* ok_;
    QPushButton* apply_;
};

}  // namespace qtplatform
