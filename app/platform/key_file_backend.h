#pragma once

#include "platform/key_backend.h"

namespace scanvo {

// The key in a file that only its owner may read, for machines where no credential store
// answers. The file is created with its restricted rights in one step, never widened later.
class KeyFileBackend : public KeyBackend {
public:
    explicit KeyFileBackend(QString path);

    QString name() const override;
    Lookup load() override;
    bool save(const QByteArray& key) override;

private:
    QString m_path;
};

// Creates `path` readable and writable by its owner alone and writes `content` into it; fails
// when the file already exists. (owner_only_file_posix.cpp / owner_only_file_win.cpp)
bool createOwnerOnlyFile(const QString& path, const QByteArray& content);

} // namespace scanvo
