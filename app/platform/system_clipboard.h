#pragma once

#include "platform/clipboard_service.h"

namespace scanvo {

class SystemClipboard : public ClipboardService {
public:
    void setText(const QString& text) override;
    QString text() const override;
};

} // namespace scanvo
