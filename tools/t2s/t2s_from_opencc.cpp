/*
 * Builds the traditional-to-simplified character pairs by sending OpenCC every code point of
 * cjkRanges one at a time and keeping only results that are a single, different character.
 * openccOrigin names the configuration, and adds the library version when VUZERED_OPENCC_VERSION
 * is defined.
 */
#include "t2s_from_opencc.h"

#include <opencc/opencc.h>

#include <cstring>

namespace vz::search {

std::optional<CharPairs> t2sPairsFromOpenCC(QString *error)
{
    opencc_t converter = opencc_open(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
    // opencc_open signals failure with a handle of -1, not null. The error argument may be null,
    // in which case only the nullopt return reports the failure.
    if (converter == reinterpret_cast<opencc_t>(-1)) {
        if (error)
            *error = QStringLiteral("OpenCC cannot open %1: %2")
                         .arg(QLatin1String(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP), QString::fromUtf8(opencc_error()));
        return std::nullopt;
    }
    CharPairs pairs;
    for (const auto &[first, last] : cjkRanges()) {
        for (char32_t c = first; c <= last; ++c) {
            // Alone, so that no phrase of the dictionary can take part: character level only.
            const QByteArray in = QString::fromUcs4(&c, 1).toUtf8();
            char *out = opencc_convert_utf8(converter, in.constData(), size_t(in.size()));
            if (!out)
                continue;
            const QList<uint> converted = QString::fromUtf8(out, qsizetype(std::strlen(out))).toUcs4();
            opencc_convert_utf8_free(out);
            // A result of two or more characters, or a character that comes back unchanged, adds
            // no pair.
            if (converted.size() == 1 && converted.first() != c)
                pairs.append({c, char32_t(converted.first())});
        }
    }
    opencc_close(converter);
    return pairs;
}

QString openccOrigin()
{
#ifdef VUZERED_OPENCC_VERSION
    return QStringLiteral("OpenCC %1 %2").arg(QLatin1String(VUZERED_OPENCC_VERSION), QLatin1String(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP));
#else
    return QStringLiteral("OpenCC %1").arg(QLatin1String(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP));
#endif
}

} // namespace vz::search
