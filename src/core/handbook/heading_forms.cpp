/*
 * For each block kind present in a section text, finds where its first heading sits and which
 * written pattern the writer used there. headingsUsed makes two passes over the patterns from
 * headingForms: one for positions, one for the longest match.
 */
#include "handbook/heading_forms.h"

#include <array>

namespace vz::handbook {

namespace {

// Indexed by rank, so the order must follow ranks 0 to 6.
constexpr std::array<QStringView, kKindCount> kIcons{markup::kCoreIcon, markup::kLampIcon, markup::kTravellerIcon,
                                                    markup::kFootprintIcon, markup::kWellIcon, markup::kRoadIcon,
                                                    markup::kNoticeIcon};

} // namespace

const QList<HeadingForm> &headingForms()
{
    // The parser's own table, so the report can never disagree with the parse.
    return markup::headingPatterns();
}

QStringView kindIcon(int rank)
{
    // Ranks outside 0..6 give an empty view instead of indexing past the array.
    return rank >= 0 && rank < kKindCount ? kIcons[rank] : QStringView();
}

QList<HeadingUse> headingsUsed(QStringView text)
{
    const QList<HeadingForm> &forms = headingForms();
    std::array<qsizetype, kKindCount> earliest;
    earliest.fill(-1);
    for (const HeadingForm &form : forms) {
        // First pass: for each rank, the earliest position at which any of its patterns occurs.
        const qsizetype at = text.indexOf(form.text);
        if (at >= 0 && (earliest[form.rank] < 0 || at < earliest[form.rank]))
            earliest[form.rank] = at;
    }
    QList<HeadingUse> uses;
    for (int rank = 0; rank < kKindCount; ++rank) {
        if (earliest[rank] < 0)
            continue;
        const QStringView rest = text.sliced(earliest[rank]);
        int best = -1;
        // Second pass: among that rank's patterns that start exactly at the earliest position, the
        // longest wins. When both "👣👣" and "👣👣过来人" start there, the longer one is taken.
        for (int f = 0; f < forms.size(); ++f) {
            if (forms[f].rank == rank && rest.startsWith(forms[f].text)
                && (best < 0 || forms[f].text.size() > forms[best].text.size()))
                best = f;
        }
        // best is set in every case, because the pattern that fixed earliest starts at that
        // position.
        uses.append({rank, best, earliest[rank]});
    }
    return uses;
}

} // namespace vz::handbook
