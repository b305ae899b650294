#pragma once

#include "platform/documents_folder.h"

namespace scanvo {

class StandardDocumentsFolder : public DocumentsFolder {
public:
    std::optional<QString> path() override;
};

} // namespace scanvo
