#pragma once
// The label: a caption in its own font, never focused. It keeps its designed
// bounds but grows when its caption needs more room, so a caption is never
// clipped where the desktop's stand-in font is wider than the designed one.
#include <string>

#include "platform/interface/controls.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;

    void Loaded() override;

protected:
    void FontChanged() override;

private:
    void AdjustSize();
    // The room the caption needs in the label's font, as a rectangle at 0, 0.
    TRect CaptionExtent() const;
    platform::LabelPeer* peer_;  // owned as the control's peer
    std::string caption_;
    bool clipNever_ = true;
};
