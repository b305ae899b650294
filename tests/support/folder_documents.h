#pragma once

#include "platform/documents_folder.h"

#include <QString>

#include <optional>

namespace scanvo::test {

// A documents folder at a path the test chooses (inside its temporary folder), or none at all.
class FolderDocuments : public DocumentsFolder {
public:
    explicit FolderDocuments(std::optional<QString> path)
        : m_path(std::move(path)) {}
    std::optional<QString> path() override { return m_path; }

private:
    std::optional<QString> m_path;
};

} // namespace scanvo::test
