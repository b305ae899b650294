#include "ui/records/notification_preview.h"

// Kept apart from the store headers: record_labels.h and record_time.h both declare a
// RecordTime, so one file cannot include both.
#include "core/records/record_labels.h"

namespace scanvo {

QString notificationBodyPreview(const QString& body) {
    return textPreview(body, 40);
}

} // namespace scanvo
