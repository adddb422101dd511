#include "qtfront/Regional.h"

#include <QLocale>

namespace qtfront {

rt::Regional regionalOf(const QLocale& locale) {
    rt::Regional r = rt::Regional::fromLocaleName(locale.name().toStdString());
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // One character each; a locale without grouping keeps ""; a separator
    // equal to the decimal one would make numbers ambiguous.
    if (decimal.size() == 1) r.decimal = decimal.toStdString();
    if (group.size() <= 1 && group != decimal) r.grouping = group.toStdString();
    return r;
}

rt::Regional systemRegional() { return regionalOf(QLocale::system()); }

} // namespace qtfront
