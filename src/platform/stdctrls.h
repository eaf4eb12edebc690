#pragma once
// The label: a caption in its own font, never focused.
#include <string>

#include "platform/controls.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);

    bool ReadProperty(const platform::DefinitionProperty& property, ReadContext& context) override;

protected:
    void FontChanged() override;

private:
    std::string caption_;
};
