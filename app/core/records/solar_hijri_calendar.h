#pragma once

#include <QDate>

#include <optional>

namespace scanvo {

struct SolarHijriDate {
    int year = 0;
    int month = 0; // 1 (Farvardin) to 12 (Esfand)
    int day = 0;
    bool operator==(const SolarHijriDate&) const = default;
};

// The Solar Hijri (Jalali) date of a Gregorian calendar day, as the official Iranian
// calendar has it. The year starts on the day of the March equinox as observed in Iran,
// which no fixed cycle reproduces; the leap years follow the table of breaks in the
// 33-year pattern that tracks the equinox. Only days from 1900-01-01 to 2100-12-31 are
// converted: that is the range checked against the calendar day by day, and outside it
// the conversion gives nothing rather than a guessed date.
std::optional<SolarHijriDate> toSolarHijri(const QDate& gregorian);

} // namespace scanvo
