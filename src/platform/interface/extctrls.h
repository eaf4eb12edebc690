#pragma once
// The panel: a plain container with a caption drawn in its middle.
#include <string>

#include "platform/interface/controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);
    ~TPanel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TBevelCut BevelOuter() const { return bevelOuter_; }

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;
    void Loaded() override;

private:
    platform::PanelPeer* peer_;  // owned as the control's peer
    std::string caption_;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};
