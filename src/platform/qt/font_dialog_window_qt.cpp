#include "platform/qt/font_dialog_window_qt.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "platform/qt/accessible_names_qt.h"
#include "platform/qt/native_qt.h"

namespace qtplatform {

namespace {

// A field's list, which never has the keyboard focus: its text box keeps it.
// Qt tells assistive technology that a list's current row has the focus,
// whether or not the list has it, so the list has a current row only while it
// handles a key or a click, and shows the field's choice by its selection.
class FieldList : public QListWidget {
public:
    using QListWidget::QListWidget;

    // The chosen row, from which the arrow keys move.
    int chosen = -1;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (chosen >= 0 && chosen < count()) selectionModel()->setCurrentIndex(model()->index(chosen, 0), QItemSelectionModel::NoUpdate);
        QListWidget::keyPressEvent(event);
        LeaveNoCurrentRow();
    }
    void mousePressEvent(QMouseEvent* event) override {
        QListWidget::mousePressEvent(event);
        LeaveNoCurrentRow();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        QListWidget::mouseMoveEvent(event);
        LeaveNoCurrentRow();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        QListWidget::mouseReleaseEvent(event);
        LeaveNoCurrentRow();
    }

private:
    void LeaveNoCurrentRow() {
        if (currentIndex().isValid()) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

}  // namespace

ListField::ListField(const QStringList& entries, Match match, QWidget* parent)
    : QWidget(parent), match_(match), edit_(new QLineEdit(this)), list_(new FieldList(this)) {
    list_->addItems(entries);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    setFocusProxy(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(edit_);
    layout->addWidget(list_);

    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        FollowText();
        emit changed();
    });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (following_ || row < 0) return;
        static_cast<FieldList*>(list_)->chosen = row;
        edit_->setText(list_->item(row)->text());
        edit_->selectAll();
        emit changed();
    });
}

QString ListField::Text() const { return edit_->text().trimmed(); }

void ListField::SetText(const QString& text) {
    edit_->setText(text);
    FollowText();
}

int ListField::CurrentRow() const { return static_cast<FieldList*>(list_)->chosen; }

void ListField::FollowText() {
    QString text = Text();
    int row = -1;
    for (int i = 0; i < list_->count() && row < 0 && !text.isEmpty(); ++i) {
        QString entry = list_->item(i)->text();
        bool matches = match_ == Match::Prefix ? entry.startsWith(text, Qt::CaseInsensitive)
                                               : entry.compare(text, Qt::CaseInsensitive) == 0;
        if (matches) row = i;
    }
    following_ = true;
    static_cast<FieldList*>(list_)->chosen = row;
    list_->clearSelection();
    if (row >= 0) {
        list_->item(row)->setSelected(true);
        list_->scrollToItem(list_->item(row), QAbstractItemView::PositionAtTop);
    }
    following_ = false;
}

bool ListField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QCoreApplication::sendEvent(list_, event);
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

bool IsSystemColor(TColor color) { return (std::uint32_t(color) & 0x80000000u) != 0; }

QStringList ScreenFaces() {
    QStringList faces;
    for (const QString& family : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(family)) faces << family;
    return faces;
}

QStringList StyleNames() {
    QStringList names;
    for (int i = 0; i < platform::kFontStyleCount; ++i) names << platform::FontStyleName(i);
    return names;
}

QStringList SizeNames(platform::FontSizeRange range) {
    QStringList names;
    for (int size : platform::ListedFontSizes(range)) names << QString::number(size);
    return names;
}

// The label as read aloud, and so the name of what it labels: without the "&"
// of its mnemonic and the colon at its end.
QString SpokenLabel(const QString& text) {
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        spoken += text[i];
    }
    if (spoken.endsWith(u':')) spoken.chop(1);
    return spoken;
}

// The label also names a field's text box and list for assistive
// technology: Qt names a control by the label whose buddy it is, but the text
// box is the field's focus proxy, not the buddy.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    if (auto* field = qobject_cast<ListField*>(buddy)) {
        field->Edit()->setAccessibleName(SpokenLabel(text));
        field->List()->setAccessibleName(SpokenLabel(text));
    }
    return label;
}

QIcon Swatch(const QColor& color) {
    QPixmap pixmap(24, 12);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

}  // namespace

FontDialogWindow::FontDialogWindow(const TFont& font, const Settings& settings, QWidget* parent)
    : QDialog(parent), opened_(font), sizes_(settings.sizes) {
    setWindowTitle("Font");
    face_ = new ListField(ScreenFaces(), ListField::Match::Prefix, this);
    style_ = new ListField(StyleNames(), ListField::Match::Prefix, this);
    size_ = new ListField(SizeNames(sizes_), ListField::Match::Exact, this);
    face_->setObjectName("face");
    style_->setObjectName("style");
    size_->setObjectName("size");
    face_->setMinimumWidth(170);
    style_->setFixedWidth(110);
    size_->setFixedWidth(60);
    // Sizes are typed as whole points; the range is checked as a whole.
    size_->Edit()->setValidator(new QRegularExpressionValidator(QRegularExpression(" *[0-9]{0,4} *"), size_));

    auto* effects = new QGroupBox("Effects", this);
    strikeOut_ = new QCheckBox("Stri&keout", effects);
    underline_ = new QCheckBox("&Underline", effects);
    color_ = new QComboBox(effects);
    // Named before it has entries, whose arrival makes Qt's own interface.
    NameDropDownList(*color_, SpokenLabel("&Colour:"));
    strikeOut_->setObjectName("strikeOut");
    underline_->setObjectName("underline");
    color_->setObjectName("color");
    BuildColorList();
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(strikeOut_);
    effectsLayout->addWidget(underline_);
    effectsLayout->addWidget(BuddyLabel("&Colour:", color_, effects));
    effectsLayout->addWidget(color_);
    effects->setVisible(settings.effects);

    auto* sampleBox = new QGroupBox("Sample", this);
    sample_ = new QLabel("AaBbYyZz", sampleBox);
    sample_->setObjectName("sample");
    sample_->setAlignment(Qt::AlignCenter);
    // A large size is clipped to the box instead of growing the dialog.
    sample_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    sample_->setMinimumSize(180, 60);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(sample_);

    ok_ = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    apply_ = new QPushButton("&Apply", this);
    ok_->setDefault(true);
    apply_->setVisible(settings.applyButton);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &FontDialogWindow::applyClicked);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    buttons->addWidget(apply_);
    buttons->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addWidget(BuddyLabel("&Font:", face_, this), 0, 0);
    grid->addWidget(BuddyLabel("Font st&yle:", style_, this), 0, 1);
    grid->addWidget(BuddyLabel("&Size:", size_, this), 0, 2);
    grid->addWidget(face_, 1, 0);
    grid->addWidget(style_, 1, 1);
    grid->addWidget(size_, 1, 2);
    grid->addWidget(effects, 2, 0);
    grid->addWidget(sampleBox, 2, 1, 1, 2);
    grid->addLayout(buttons, 0, 3, 3, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(face_->Edit(), style_->Edit());
    setTabOrder(style_->Edit(), size_->Edit());
    setTabOrder(size_->Edit(), strikeOut_);
    setTabOrder(strikeOut_, underline_);
    setTabOrder(underline_, color_);
    setTabOrder(color_, ok_);
    setTabOrder(ok_, cancel);
    setTabOrder(cancel, apply_);

    ShowChoice(platform::ChoiceOfFont(font));
    for (ListField* field : {face_, style_, size_}) connect(field, &ListField::changed, this, &FontDialogWindow::Update);
    connect(strikeOut_, &QCheckBox::toggled, this, &FontDialogWindow::Update);
    connect(underline_, &QCheckBox::toggled, this, &FontDialogWindow::Update);
    connect(color_, &QComboBox::currentIndexChanged, this, &FontDialogWindow::Update);
    Update();
    face_->Edit()->selectAll();
    face_->Edit()->setFocus();
}

void FontDialogWindow::BuildColorList() {
    for (int i = 0; i < platform::kStandardColorCount; ++i) {
        TColor color = *platform::ColorFromName(platform::StandardColorNames()[i]);
        color_->addItem(Swatch(ToQColor(color, palette(), QPalette::WindowText)),
                        ToQString(platform::ColorDisplayName(i)), int(color));
    }
}

void FontDialogWindow::ShowChoice(const platform::FontChoice& choice) {
    face_->SetText(ToQString(choice.Name));
    style_->SetText(platform::FontStyleName(choice.StyleIndex));
    size_->SetText(QString::number(choice.Points));
    strikeOut_->setChecked(choice.StrikeOut);
    underline_->setChecked(choice.Underline);
    std::optional<int> index;
    if (choice.Color) {
        index = platform::StandardColorIndex(*choice.Color);
    } else if (IsSystemColor(opened_.Color)) {
        // A system colour is none of the listed ones; the list shows the entry
        // of the colour it stands for at this moment, as the editor draws it.
        index = platform::StandardColorIndex(FromQColor(ToQColor(opened_.Color, palette(), QPalette::WindowText)));
        systemColorIndex_ = index.value_or(-1);
    }
    color_->setCurrentIndex(index ? *index : -1);
}

platform::FontChoice FontDialogWindow::Choice() const {
    platform::FontChoice choice;
    choice.Name = ToStdString(face_->Text());
    choice.Points = platform::ParseFontSize(ToStdString(size_->Text()), sizes_).value_or(0);
    choice.StyleIndex = std::max(0, style_->CurrentRow());
    choice.Underline = underline_->isChecked();
    choice.StrikeOut = strikeOut_->isChecked();
    // While the entry that stands for the opened system colour stays selected,
    // the font keeps that system colour rather than its value of the moment.
    const int index = color_->currentIndex();
    if (index >= 0 && index != systemColorIndex_) choice.Color = TColor(color_->currentData().toInt());
    return choice;
}

bool FontDialogWindow::IsAcceptable() const {
    return !face_->Text().isEmpty() && style_->CurrentRow() >= 0 &&
           platform::ParseFontSize(ToStdString(size_->Text()), sizes_).has_value();
}

void FontDialogWindow::Update() {
    bool acceptable = IsAcceptable();
    ok_->setEnabled(acceptable);
    apply_->setEnabled(acceptable);
    if (!acceptable) return;
    TFont font = platform::FontOfChoice(opened_, Choice());
    sample_->setFont(ToQFont(font));
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(font.Color, this->palette(), QPalette::WindowText));
    sample_->setPalette(palette);
}

}  // namespace qtplatform
