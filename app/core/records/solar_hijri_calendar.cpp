#include "core/records/solar_hijri_calendar.h"

#include <array>

namespace scanvo {

namespace {

const QDate firstConverted(1900, 1, 1);
const QDate lastConverted(2100, 12, 31);

// Solar Hijri years at which the 33-year leap pattern shifts.
constexpr std::array<int, 20> breaks = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                        1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

// The Gregorian day in March on which Solar Hijri year `jy` begins (year jy + 621).
int nowruzDayInMarch(int jy) {
    const int gy = jy + 621;
    int leapJ = -14;
    int jp = breaks[0];
    int jump = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const int jm = breaks[i];
        jump = jm - jp;
        if (jy < jm)
            break;
        leapJ += jump / 33 * 8 + jump % 33 / 4;
        jp = jm;
    }
    const int n = jy - jp;
    leapJ += n / 33 * 8 + (n % 33 + 3) / 4;
    if (jump % 33 == 4 && jump - n == 4)
        leapJ += 1;
    const int leapG = gy / 4 - (gy / 100 + 1) * 3 / 4 - 150;
    return 20 + leapJ - leapG;
}

qint64 nowruzJulianDay(int jy) {
    return QDate(jy + 621, 3, nowruzDayInMarch(jy)).toJulianDay();
}

} // namespace

std::optional<SolarHijriDate> toSolarHijri(const QDate& gregorian) {
    if (!gregorian.isValid() || gregorian < firstConverted || gregorian > lastConverted)
        return std::nullopt;
    const qint64 day = gregorian.toJulianDay();
    int jy = gregorian.year() - 621;
    qint64 nowruz = nowruzJulianDay(jy);
    if (day < nowruz) {
        jy -= 1;
        nowruz = nowruzJulianDay(jy);
    }
    // Six months of 31 days, five of 30, and Esfand of 29 or 30.
    qint64 k = day - nowruz;
    if (k < 186)
        return SolarHijriDate{jy, int(k / 31) + 1, int(k % 31) + 1};
    k -= 186;
    return SolarHijriDate{jy, int(k / 30) + 7, int(k % 30) + 1};
}

} // namespace scanvo
