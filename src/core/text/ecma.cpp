/*
 * Trims ECMAScript white space from both ends of a text. isSpace judges each character, trimmed
 * narrows a view without copying, and trim copies only when something was cut.
 */
#include "text/ecma.h"

namespace vz::ecma {

bool isSpace(char16_t c)
{
    switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000: case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

QStringView trimmed(QStringView s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isSpace(s[begin].unicode()))
        ++begin;
    while (end > begin && isSpace(s[end - 1].unicode()))
        --end;
    return s.sliced(begin, end - begin);
}

QString trim(const QString &s)
{
    const QStringView v = trimmed(QStringView(s));
    // Equal sizes mean nothing was cut, so the original string is returned as is.
    if (v.size() == s.size())
        return s;
    return v.toString();
}

} // namespace vz::ecma
