#pragma once

#include <QString>

// Helpers that give our texts the meaning they have in the handbook's ECMAScript-based
// rules, where Qt's own behaviour differs.
namespace vz::ecma {

// True for the characters trimming removes: Unicode White_Space (line ends included) and
// U+FEFF. This is the regular-expression class \s below plus U+0085.
bool isSpace(char16_t c);

// Removes isSpace() characters at both ends.
QString trim(const QString &s);
QStringView trimmed(QStringView s);

// PCRE2 building blocks with ECMAScript meaning (use inside QRegularExpression patterns):
// \s, and "." (which excludes \n, \r, U+2028 and U+2029). Match "$" as \z.
inline constexpr auto kSpace =
    R"([\t\n\x{0B}\f\r \x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}\x{FEFF}])";
inline constexpr auto kDot = R"([^\n\r\x{2028}\x{2029}])";

} // namespace vz::ecma
