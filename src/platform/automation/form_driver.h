#pragma once
// Working a form from outside as a user would, and reading what it shows, in
// the library's own types: keys, typing and clicks go through the window
// system to the real controls, and what is read is what the screen shows, not
// what the library's objects hold. Tests use this; the program never does.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/interface/align.h"
#include "platform/interface/graphics.h"
#include "platform/interface/shortcuts.h"

class TControl;
class TForm;

namespace platform::automation {

// Runs the window system's events until the condition holds or the time is
// up; returns whether it holds.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Keys and typing, sent to the control as the keyboard sends them to the
// control that has the focus; the form's accelerators see them first.
void PressKey(TControl& control, TShortCut key);
void TypeText(TControl& control, const std::string& text);
// The key, sent to whichever control of the form has the focus (to the form
// itself when none has).
void PressKeyInFocus(TForm& form, TShortCut key);
// The text as an input method commits it, in one piece.
void CommitText(TControl& control, const std::string& text);
// Mouse clicks at a point of the control's client area.
void ClickAt(TControl& control, int x, int y);
void DoubleClickAt(TControl& control, int x, int y);
// Clicks in the middle of a list's row.
bool ClickRow(TControl& list, int row);
bool DoubleClickRow(TControl& list, int row);

// The control that has the keyboard focus in the form, or null.
TControl* FocusedControl(TForm& form);

// One entry of the menu bar or of a menu, as the menu shows it.
struct MenuEntry {
    std::string Text;  // caption, then a tab and the accelerator's text
    bool Enabled = false, Visible = false, Checked = false, Separator = false;
    // Whether the window system itself holds a shortcut for the entry.
    bool OwnShortCut = false;
    std::vector<MenuEntry> Items;
};
std::vector<MenuEntry> MenuBarEntries(TForm& form);
// Chooses a menu item by the captions on the way to it ({"&File", "&Open"}),
// as clicking it would; false when there is no such item.
bool ChooseMenuItem(TForm& form, const std::vector<std::string>& captions);

// What a control shows: a status line's or a label's text, a combo box's
// chosen entry; its entries for a list or combo box.
std::string ShownText(const TControl& control);
std::vector<std::string> ShownEntries(const TControl& control);
// Where a status line shows its text and, while it shows one, its progress
// part, with how far that shows the work has come (0 to 1).
struct StatusLineParts {
    TRect TextBounds;
    std::optional<double> Progress;
    TRect ProgressBounds;
};
StatusLineParts ShownStatusLineParts(const TControl& statusLine);
// Where the control is in its parent's client area.
TRect ShownBounds(const TControl& control);
// The tooltip that hovering would show; empty for none.
std::string ShownHint(const TControl& control);
// The font the control paints its text with (its colour as a plain colour).
TFont ShownFont(const TControl& control);
// How far the control's text width reaches, in pixels, in its own font.
int TextWidth(const TControl& control, const std::string& text);
// How far a scrolling control can be scrolled sideways; 0 when it cannot.
int SidewaysScrollRange(const TControl& control);

// The system clipboard, as another program would put text on it or read it.
std::string ClipboardText();
void SetClipboardText(const std::string& text);
// Puts a small picture on the clipboard, and no text.
void SetClipboardPicture();

// The form's window.
std::string ShownCaption(const TForm& form);
bool IsShown(const TForm& form);
bool IsActive(const TForm& form);
void Activate(TForm& form);
TRect ClientBounds(const TForm& form);  // the client area, in the window
TRect FrameBounds(const TForm& form);   // the window with its frame, on the screen
TRect ScreenBounds(const TForm& form);  // the screen the window is on
// The sizes in which the window's icon is shown, the first one first.
std::vector<TRect> IconSizes(const TForm& form);
enum class WindowState { Normal, Maximized };
void SetWindowState(TForm& form, WindowState state);
WindowState ShownWindowState(const TForm& form);
// Asks for another size of the window, as dragging its frame would.
void RequestClientSize(TForm& form, int width, int height);

}  // namespace platform::automation
