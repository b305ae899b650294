#pragma once

#include <QString>

#include <optional>

namespace scanvo {

// Where the record files live: the user's documents folder (created when it is named but
// missing), or the home folder where the system has none. Absent when neither can be had.
class DocumentsFolder {
public:
    virtual ~DocumentsFolder() = default;
    virtual std::optional<QString> path() = 0;
};

} // namespace scanvo
