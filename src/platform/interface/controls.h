#pragma once
// Visible controls: position, alignment, font, tab order and hints, placed in a
// windowed parent. The native widget behind a control is opaque here.
#include <memory>
#include <string>
#include <vector>

#include "platform/contract/control_peers.h"
#include "platform/interface/align.h"
#include "platform/interface/classes.h"
#include "platform/interface/graphics.h"

struct NativeWidget;  // the home's widget; never dereferenced here
class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    TRect BoundsRect() const { return bounds_; }
    void SetBounds(int left, int top, int width, int height);
    int Left() const { return bounds_.Left; }
    int Top() const { return bounds_.Top; }
    int Width() const { return bounds_.Width; }
    int Height() const { return bounds_.Height; }
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);

    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    bool ParentFont() const { return parentFont_; }

    const std::string& Hint() const { return hint_; }
    bool ShowHint() const { return showHint_; }

    int TabOrder() const { return tabOrder_; }
    bool TabStop() const { return tabStop_; }

    bool Focused() const;
    void SetFocus();

    void SetParentComponent(TComponent* parent) override;
    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

    // The home's widget behind the control; null once the system destroyed it.
    NativeWidget* Native() const { return peer_ ? peer_->Native() : nullptr; }
    platform::ControlPeer* Peer() const { return peer_.get(); }

protected:
    // Each control takes its peer from the home once, at construction.
    void AttachPeer(std::unique_ptr<platform::ControlPeer> peer);
    // A control whose widget reads the control's own data (rows, entries)
    // lets the widget go before that data does.
    void DestroyPeer();
    void SetTabStopDefault(bool tabStop) { tabStop_ = tabStop; }
    // A control that shows its font differently (colour, for instance) hears of changes here.
    virtual void FontChanged();

private:
    friend class TWinControl;
    // Puts the widget at the control's bounds.
    void ApplyBounds();

    std::unique_ptr<platform::ControlPeer> peer_;
    TWinControl* parent_ = nullptr;
    TRect bounds_;
    TAlign align_ = TAlign::alNone;
    bool visible_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool fontSetHere_ = false;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    int tabOrder_ = -1;
    bool tabStop_ = false;
};

class TWinControl : public TControl {
public:
    using TControl::TControl;

    const std::vector<TControl*>& Controls() const { return controls_; }
    // Lays the aligned children out in the client area.
    void Realign();
    // The size of the area that aligned children share.
    TRect ClientRect() const;
    // Controls of this parent and of its windowed children in tab order.
    std::vector<TControl*> TabOrderList() const;

    // The widget that holds the children (a form's client area, a panel itself).
    NativeWidget* ClientNative() const;

protected:
    friend class TControl;
    void InsertControl(TControl* control);
    void FontChanged() override;

private:
    std::vector<TControl*> controls_;
};
