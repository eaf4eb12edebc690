#pragma once
// What a home gives each control: one peer object per control, which owns the
// system's widget and does to it what the portable class decides. The classes
// of interface/ keep the state and the rules; a peer only shows them.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/interface/graphics.h"
#include "platform/text/text_files.h"
#include "platform/text/text_layout_rules.h"
#include "platform/text/text_store.h"

struct NativeWidget;
struct TRect;
class TControl;
class TWinControl;
enum class TAlignment;
enum class TScrollStyle;
enum class TBevelCut;

namespace platform {

// The widget of one control. A peer is destroyed with its control, or earlier
// when the control must be sure that its widget reads none of its data again;
// the widget goes with it unless the system has already destroyed it with its
// parent window.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    // The control's widget; null once the system has destroyed it.
    virtual NativeWidget* Native() const = 0;
    // The widget that holds the control's children (a form's client area).
    virtual NativeWidget* ClientNative() const = 0;
    // Moves the widget into the parent's client widget.
    virtual void PlaceIn(NativeWidget* parentClient) = 0;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetFont(const TFont& font) = 0;
    virtual bool Focused() const = 0;
    virtual void SetFocus() = 0;
    // The size of the client widget, which is there whenever this is asked.
    virtual TRect ClientRect() const = 0;
};

class FormPeer : public ControlPeer {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    // Puts what the definition gave the form on its window: font, menu, icon,
    // size, position and the tab order of its controls.
    virtual void Loaded() = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual bool Showing() const = 0;
};

class LabelPeer : public ControlPeer {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    // The size the caption needs in the label's font.
    virtual TRect CaptionExtent() const = 0;
    // The font is on the widget already; what the widget shows of it apart
    // from the face (its colour) is the peer's to show.
    virtual void FontChanged(const TFont& font) = 0;
};

class PanelPeer : public ControlPeer {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetBevel(TBevelCut bevel) = 0;
};

// How finely, and in how wide a part at its right end, a status line shows
// the progress of work that goes on behind its window (in the library's pixels).
inline constexpr int kStatusProgressSteps = 1000;
inline constexpr int kStatusProgressWidth = 100;

class StatusBarPeer : public ControlPeer {
public:
    virtual void SetSimpleText(const std::string& text) = 0;
    // Shows the progress part, done steps of kStatusProgressSteps, in the
    // line's last kStatusProgressWidth pixels, the text keeping the rest;
    // nullopt takes the part away and gives the text the whole line again.
    virtual void ShowProgress(std::optional<int> steps) = 0;
};

// What the editor's widget shows besides its text.
struct RichEditSettings {
    TScrollStyle scrollBars;
    bool wantTabs;
    bool wordWrap;
    RowAlignment alignment;
};

// A window that shows how far a long load or save has come, for as long as it lives.
class ProgressPeer {
public:
    virtual ~ProgressPeer() = default;
    virtual void Report(std::uint64_t done, std::uint64_t total) = 0;
};

enum class FileTask { Loading, Saving };

class RichEditPeer : public ControlPeer {
public:
    // The text view's own store, which the editor model edits.
    virtual const TextStore& Store() const = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    // Takes a loaded text's store as the whole text, with no undo history.
    virtual void SetStore(TextStore&& store) = 0;
    // A text still being read from its file (EditorModel::AppendSource,
    // SetRestOfText): more of its blocks at its end, and what brings in the
    // rest when something needs the whole text (none once it is whole).
    virtual void AppendSource(std::span<const SourceBlock> blocks) = 0;
    virtual void SetRestOfText(std::function<void()> readRest) = 0;
    virtual void Clear() = 0;
    virtual void CutToClipboard() = 0;
    virtual void CopyToClipboard() = 0;
    virtual void PasteFromClipboard() = 0;
    virtual void ApplySettings(const RichEditSettings& settings) = 0;
    // As LabelPeer::FontChanged.
    virtual void FontChanged(const TFont& font) = 0;
    // Prints the whole text on the default printer, the job named by title,
    // in the editor's font and alignment.
    virtual void Print(const std::string& title, const TFont& font, TAlignment alignment) = 0;
    // The progress window of loading or saving the named file.
    virtual std::unique_ptr<ProgressPeer> ShowProgress(FileTask task, const std::string& fileName) = 0;
};

// A list of rows that the control holds: the peer's widget reads them from the
// control whenever it paints.
class RowListPeer : public ControlPeer {
public:
    virtual int ItemIndex() const = 0;
    virtual void SetItemIndex(int index) = 0;
    // The control's rows are new: the list shows them from the top, the given
    // row selected (-1 for none).
    virtual void ShowRows(int selected) = 0;
    virtual void SetRowHeight(int height) = 0;
};

// A drop-down list of the control's entries (drives, file types), one of
// them chosen (-1 for none).
class ChoiceBoxPeer : public ControlPeer {
public:
    // The control's entries are new.
    virtual void ShowEntries(int chosen) = 0;
    virtual void ShowChosen(int chosen) = 0;
};

}  // namespace platform
