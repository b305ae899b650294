#pragma once

#include "ui/toolkit/bottom_sheet.h"

#include <QList>
#include <QString>

namespace scanvo {

// The sheet that asks in which store to rate the application: Google Play, Cafe Bazaar and
// Myket, each a badge and its label. A tap on a row reports that store's address.
class StoreSelectionSheet : public BottomSheet {
    Q_OBJECT
public:
    struct Store {
        QString label;
        QString badge;   // asset name
        QString address; // with the application identifier
    };
    // The three stores in their order; the Google Play address starts with `googlePlayUrl`.
    static QList<Store> stores(const QString& googlePlayUrl);
    static QString applicationId() { return QStringLiteral("raznu.scanvo"); }

    explicit StoreSelectionSheet(const QString& googlePlayUrl, QWidget* parent = nullptr);

signals:
    void storeChosen(const QString& address);
};

} // namespace scanvo
