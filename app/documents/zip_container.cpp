#include "documents/zip_container.h"

#include <zip.h>

#include <memory>

namespace scanvo {

namespace {

struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceFree>;

// A buffer source over a copy of `bytes` (libzip writes the changed container into it).
Source bufferSource(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    Source source(zip_source_buffer_create(bytes.isEmpty() ? nullptr : bytes.constData(),
                                           static_cast<zip_uint64_t>(bytes.size()), 0, &error));
    zip_error_fini(&error);
    return source;
}

// The archive on the source, kept by us past the archive's closing.
zip_t* openOn(zip_source_t* source, int flags) {
    zip_t* archive = zip_open_from_source(source, flags, nullptr);
    if (archive)
        zip_source_keep(source);
    return archive;
}

// Closes the archive, which writes it into its source, and reads the source whole.
QByteArray closeAndRead(zip_t* archive, zip_source_t* source) {
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        return {};
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) < 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_source_read(source, bytes.data(), stat.size);
    zip_source_close(source);
    return read == static_cast<zip_int64_t>(stat.size) ? bytes : QByteArray();
}

// `bytes` must outlive the archive's closing: libzip reads them then.
zip_source_t* partSource(zip_t* archive, const QByteArray& bytes) {
    return zip_source_buffer(archive, bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
}

} // namespace

QByteArray makeZip(const QList<std::pair<const char*, QByteArray>>& parts) {
    const Source buffer = bufferSource({});
    zip_t* archive = buffer ? openOn(buffer.get(), ZIP_TRUNCATE) : nullptr;
    if (!archive)
        return {};
    for (const auto& [name, bytes] : parts) {
        zip_source_t* part = partSource(archive, bytes);
        if (!part || zip_file_add(archive, name, part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            zip_discard(archive);
            return {};
        }
    }
    return closeAndRead(archive, buffer.get());
}

QByteArray replaceInZip(const QByteArray& container, const char* name, const QByteArray& part) {
    const Source buffer = bufferSource(container);
    zip_t* archive = buffer ? openOn(buffer.get(), 0) : nullptr;
    if (!archive)
        return {};
    const zip_int64_t index = zip_name_locate(archive, name, 0);
    zip_source_t* replacement = index >= 0 ? partSource(archive, part) : nullptr;
    if (!replacement || zip_file_replace(archive, static_cast<zip_uint64_t>(index), replacement, 0) < 0) {
        zip_source_free(replacement);
        zip_discard(archive);
        return {};
    }
    return closeAndRead(archive, buffer.get());
}

QByteArray partOfZip(const QByteArray& container, const char* name) {
    const Source buffer = bufferSource(container);
    zip_t* archive = buffer ? openOn(buffer.get(), ZIP_RDONLY) : nullptr;
    if (!archive)
        return {};
    QByteArray bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, name, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t* file = zip_fopen(archive, name, 0)) {
            bytes.resize(static_cast<qsizetype>(stat.size));
            if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
    }
    zip_discard(archive);
    return bytes;
}

} // namespace scanvo
